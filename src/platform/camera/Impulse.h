#pragma once

#include "platform/core/FieldCodec.h"
#include "platform/math/Vector3.h"

namespace platform {

// The shape of a shake: a sine along the impulse's velocity, held at full strength for the
// sustain time, then fading out to exactly nothing over the decay time.
struct ImpulseSignal {
    float m_Amplitude = 0.5f; // metres of offset per unit of velocity
    float m_Frequency = 8;    // oscillations per second
    float m_SustainTime = 0.2f;
    float m_DecayTime = 0.7f;
};

inline void reflect(StructFields<ImpulseSignal>& f) {
    f.field("m_Amplitude", &ImpulseSignal::m_Amplitude)
        .field("m_Frequency", &ImpulseSignal::m_Frequency)
        .field("m_SustainTime", &ImpulseSignal::m_SustainTime)
        .field("m_DecayTime", &ImpulseSignal::m_DecayTime);
}

// One shake in flight. Its offset is a function of time alone, so a run replays exactly.
struct Impulse {
    Vector3 velocity;
    ImpulseSignal signal;
    double startTime = 0; // scaled seconds

    Vector3 offsetAt(double time) const;
    double endTime() const;
};

} // namespace platform
