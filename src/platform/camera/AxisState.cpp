#include "platform/camera/AxisState.h"

#include "platform/math/Mathf.h"

#include <cmath>

namespace platform {
namespace {

// Change of speed per second when ramping over `time` seconds; no ramp when time is not positive.
float rampRate(float maxSpeed, float time) {
    return time > 0 ? std::abs(maxSpeed) / time : Mathf::Infinity;
}

} // namespace

void AxisState::update(float dt) {
    const float input = std::isfinite(m_InputAxisValue) ? m_InputAxisValue : 0.f;
    const float target = (m_InvertInput ? -input : input) * m_MaxSpeed;
    if (!std::isfinite(speed)) speed = 0;
    // Speeding up in the same direction uses the acceleration; anything else slows down first.
    const bool speedingUp = std::abs(target) > std::abs(speed) && target * speed >= 0;
    const float rate =
        speedingUp ? rampRate(m_MaxSpeed, m_AccelTime) : rampRate(m_MaxSpeed, m_DecelTime);
    speed = std::isinf(rate) ? target : Mathf::moveTowards(speed, target, rate * dt);

    if (!std::isfinite(Value)) Value = Mathf::clamp(0.f, m_MinValue, m_MaxValue);
    Value += speed * dt;
    const float range = m_MaxValue - m_MinValue;
    if (m_Wrap && range > 0) {
        if (Value < m_MinValue || Value >= m_MaxValue) {
            const float into = Mathf::repeat(Value - m_MinValue, range);
            Value = m_MinValue + (into < range ? into : 0.f);
        }
    } else if (Value < m_MinValue || Value > m_MaxValue) {
        Value = Mathf::clamp(Value, m_MinValue, m_MaxValue);
        speed = 0;
    }
}

} // namespace platform
