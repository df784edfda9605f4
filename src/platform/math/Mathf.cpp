#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace platform::Mathf {

float repeat(float t, float length) {
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - abs(t - length);
}

float deltaAngle(float current, float target) {
    float delta = repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = deltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return moveTowards(current, current + delta, maxDelta);
}

float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Polynomial fit of exp(-x), as the engine uses.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const float change = clamp(current - target, -maxChange, maxChange);
    const float limitedTarget = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = limitedTarget + (change + temp) * decay;
    if ((target - current > 0.0f) == (output > target)) {
        // Arrived (or would pass the target): stop there. The velocity is set to 0 directly; the
        // textbook form divides 0 by deltaTime, which yields NaN for a zero time step.
        output = target;
        velocity = 0.0f;
    }
    return output;
}

} // namespace platform::Mathf
