#include "platform/camera/Impulse.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace platform {

double Impulse::endTime() const {
    return startTime + std::max(signal.m_SustainTime, 0.f) + std::max(signal.m_DecayTime, 0.f);
}

Vector3 Impulse::offsetAt(double time) const {
    const float t = static_cast<float>(time - startTime);
    if (t < 0 || time >= endTime()) return Vector3::zero;
    const float sustain = std::max(signal.m_SustainTime, 0.f);
    float envelope = 1;
    if (t > sustain) {
        const float fade = 1 - (t - sustain) / signal.m_DecayTime;
        envelope = fade * fade;
    }
    const float wave = std::sin(2 * Mathf::PI * signal.m_Frequency * t);
    return velocity * (signal.m_Amplitude * envelope * wave);
}

} // namespace platform
