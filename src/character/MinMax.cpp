#include "character/MinMax.h"

#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/math/Mathf.h"

float MinMax::RandomValue() const {
    return platform::engine().random().range(min, max);
}

float MinMax::Clamp(float value) const {
    return platform::Mathf::clamp(value, min, max);
}

void reflect(platform::StructFields<MinMax>& fields) {
    fields.field("min", &MinMax::min).field("max", &MinMax::max);
}
