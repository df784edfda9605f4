#include "platform/ik/FootGrounder.h"

#include <algorithm>
#include <cmath>

namespace platform {

void FootGrounder::setWeight(float w) {
    if (std::isfinite(w)) weight = std::clamp(w, 0.f, 1.f);
}

} // namespace platform
