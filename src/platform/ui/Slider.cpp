#include "platform/ui/Slider.h"

#include "platform/math/Mathf.h"

#include <cmath>

namespace platform {

float Slider::value() const {
    return Mathf::clamp(value_, minValue, maxValue);
}

void Slider::setValue(float v) {
    if (!std::isfinite(v)) return;
    const float before = value();
    value_ = Mathf::clamp(v, minValue, maxValue);
    if (value() != before) onValueChanged.Invoke();
}

void Slider::setValueWithoutNotify(float v) {
    if (std::isfinite(v)) value_ = Mathf::clamp(v, minValue, maxValue);
}

float Slider::normalizedValue() const {
    return Mathf::inverseLerp(minValue, maxValue, value());
}

} // namespace platform
