#pragma once

#include <limits>

// Scalar helpers with the semantics game code expects from a mainstream engine: angles in
// degrees, lerps clamped unless named "Unclamped", sign(0) == 1.
namespace platform::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI * 2.0f / 360.0f;
inline constexpr float Rad2Deg = 1.0f / Deg2Rad;
// The smallest positive (denormal) float, not the machine epsilon.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

constexpr float abs(float value) {
    return value < 0.0f ? -value : value;
}

// Relative tolerance, with a floor of a few denormals so that values near zero compare exactly.
constexpr bool approximately(float a, float b) {
    const float larger = abs(a) > abs(b) ? abs(a) : abs(b);
    const float relative = 1e-6f * larger;
    const float minimum = Epsilon * 8.0f;
    return abs(b - a) < (relative > minimum ? relative : minimum);
}

// Unlike std::clamp, a reversed range is well defined: min wins below, max above.
constexpr float clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
constexpr int clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
constexpr float clamp01(float value) {
    return clamp(value, 0.0f, 1.0f);
}

constexpr float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float lerp(float a, float b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}
// 0 when a == b, so a degenerate range never divides by zero.
constexpr float inverseLerp(float a, float b, float value) {
    return a != b ? clamp01((value - a) / (b - a)) : 0.0f;
}

constexpr float sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}

// Moves by at most maxDelta and lands exactly on target instead of overshooting it.
constexpr float moveTowards(float current, float target, float maxDelta) {
    if (abs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

constexpr float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// t wrapped into [0, length].
float repeat(float t, float length);
// t bouncing between 0 and length.
float pingPong(float t, float length);
// Shortest signed difference from current to target, in (-180, 180].
float deltaAngle(float current, float target);
float moveTowardsAngle(float current, float target, float maxDelta);
float lerpAngle(float a, float b, float t);

// Critically damped spring towards target; velocity carries the state between calls. The change
// per call is limited to maxSpeed * smoothTime and the result never passes target.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);

} // namespace platform::Mathf
