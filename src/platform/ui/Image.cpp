#include "platform/ui/Image.h"

#include "platform/math/Mathf.h"

#include <cmath>

namespace platform {

float Image::fillAmount() const {
    return fillAmount_.value;
}

void Image::setFillAmount(float value) {
    if (std::isfinite(value)) fillAmount_.value = Mathf::clamp01(value);
}

} // namespace platform
