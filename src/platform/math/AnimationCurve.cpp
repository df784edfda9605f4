#include "platform/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace platform {

namespace {

float hermite(const Keyframe& k0, const Keyframe& k1, float t) {
    const float span = k1.time - k0.time;
    if (!(span > 0.0f)) return k1.value;
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    const float s = (t - k0.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * k0.value + (s3 - 2.0f * s2 + s) * span * k0.outTangent +
           (-2.0f * s3 + 3.0f * s2) * k1.value + (s3 - s2) * span * k1.inTangent;
}

} // namespace

float AnimationCurve::evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Bisection with keys[lo].time <= t < keys[hi].time; it stays within bounds even for keys
    // that are not sorted.
    std::size_t lo = 0;
    std::size_t hi = keys.size() - 1;
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (keys[mid].time <= t) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return hermite(keys[lo], keys[hi], t);
}

int AnimationCurve::addKey(Keyframe key) {
    const auto at = std::find_if(keys.begin(), keys.end(),
                                 [&](const Keyframe& k) { return k.time > key.time; });
    const auto inserted = keys.insert(at, key);
    return static_cast<int>(inserted - keys.begin());
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve{{Keyframe{t0, v0}}};
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve{{Keyframe{t0, v0, 0.0f, slope}, Keyframe{t1, v1, slope, 0.0f}}};
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve{{Keyframe{t0, v0}}};
    return AnimationCurve{{Keyframe{t0, v0}, Keyframe{t1, v1}}};
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float v) {
    return AnimationCurve{{Keyframe{t0, v}, Keyframe{t1, v}}};
}

} // namespace platform
