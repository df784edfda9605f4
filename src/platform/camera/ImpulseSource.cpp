#include "platform/camera/ImpulseSource.h"

#include "platform/camera/CameraRig.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <cmath>

namespace platform {
namespace {

bool finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const ImpulseSignal& s) {
    return std::isfinite(s.m_Amplitude) && std::isfinite(s.m_Frequency) &&
           std::isfinite(s.m_SustainTime) && std::isfinite(s.m_DecayTime);
}

} // namespace

void ImpulseSource::GenerateImpulse() {
    GenerateImpulse(m_DefaultVelocity);
}

void ImpulseSource::GenerateImpulse(float force) {
    GenerateImpulse(m_DefaultVelocity * force);
}

void ImpulseSource::GenerateImpulse(Vector3 velocity) {
    if (!finite(velocity) || !finite(m_Signal)) {
        logWarning("ImpulseSource on \"" + gameObject().name() +
                   "\": the velocity or the signal is not a finite number; no shake was started");
        return;
    }
    engine().service<CameraRig>().addImpulse({velocity, m_Signal, engine().time().time});
}

} // namespace platform
