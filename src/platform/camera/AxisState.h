#pragma once

#include "platform/core/FieldCodec.h"

#include <string>

namespace platform {

// One axis of an orbit camera: an input value (-1..1 for full speed, from the named input or
// written from outside) drives a speed that ramps up and down, and the speed moves Value within
// its range, wrapping round or stopping at the ends.
struct AxisState {
    float Value = 0;
    float m_MaxSpeed = 300;      // units per second at an input of 1
    float m_AccelTime = 0.1f;    // seconds from rest to full speed
    float m_DecelTime = 0.1f;    // seconds from full speed to rest
    std::string m_InputAxisName; // empty: the input value is only written from outside
    float m_InputAxisValue = 0;
    bool m_InvertInput = false;
    float m_MinValue = -180;
    float m_MaxValue = 180;
    bool m_Wrap = true;

    float speed = 0; // the current speed; state, not scene data

    void update(float dt);
};

inline void reflect(StructFields<AxisState>& f) {
    f.field("Value", &AxisState::Value)
        .field("m_MaxSpeed", &AxisState::m_MaxSpeed)
        .field("m_AccelTime", &AxisState::m_AccelTime)
        .field("m_DecelTime", &AxisState::m_DecelTime)
        .field("m_InputAxisName", &AxisState::m_InputAxisName)
        .field("m_InputAxisValue", &AxisState::m_InputAxisValue)
        .field("m_InvertInput", &AxisState::m_InvertInput)
        .field("m_MinValue", &AxisState::m_MinValue)
        .field("m_MaxValue", &AxisState::m_MaxValue)
        .field("m_Wrap", &AxisState::m_Wrap);
}

} // namespace platform
