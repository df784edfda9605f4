#pragma once

#include "platform/camera/Impulse.h"
#include "platform/core/Component.h"

namespace platform {

// Starts camera shakes. Every brain adds the shakes in flight to its output position, so the
// view shakes while the cameras themselves stay put.
class ImpulseSource final : public Component {
public:
    Vector3 m_DefaultVelocity{0, -1, 0}; // direction and strength of a plain GenerateImpulse
    ImpulseSignal m_Signal;

    void GenerateImpulse();
    void GenerateImpulse(Vector3 velocity);
    void GenerateImpulse(float force); // the default velocity scaled by force
};

} // namespace platform
