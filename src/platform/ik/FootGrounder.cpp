#include "platform/ik/FootGrounder.h"

#include "platform/core/TypeBuilder.h"

#include <algorithm>
#include <cmath>

namespace platform {

void FootGrounder::setWeight(float w) {
    if (std::isfinite(w)) weight = std::clamp(w, 0.f, 1.f);
}

void registerIkTypes() {
    registerType<FootGrounder, Component>("FootGrounder")
        .field("weight", &FootGrounder::weight)
        .method("setWeight", &FootGrounder::setWeight);
}

} // namespace platform
