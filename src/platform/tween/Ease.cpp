#include "platform/tween/Ease.h"

#include <algorithm>

namespace platform {
namespace {

constexpr float kBackOvershoot = 1.70158f; // the usual "back" overshoot, about 10% past the end

} // namespace

float evaluateEase(Ease ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2 - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        const float u = 1 - t;
        return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4 * t * t * t;
        const float u = 1 - t;
        return 1 - 4 * u * u * u;
    }
    case Ease::InBack:
        return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
    case Ease::OutBack: {
        const float u = t - 1;
        return 1 + u * u * ((kBackOvershoot + 1) * u + kBackOvershoot);
    }
    }
    return t;
}

} // namespace platform
