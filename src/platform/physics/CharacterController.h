#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace platform {

// The engine's capsule character controller: an upright capsule of `height` and `radius` around
// `center` (in the object's local space). Shape data only; moving it is the physics world's work.
class CharacterController : public Component {
public:
    float radius = 0.5f;
    float height = 2.0f;
    Vector3 center;
};

} // namespace platform
