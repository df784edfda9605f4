#pragma once

// The look-at part of the IK kit: turns a character's head and spine towards a target. Game code
// sets its overall weight and target; the solve itself belongs to whoever poses the skeleton
// (the renderer today). Include from game code.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace platform {

class LookAtIK : public Component {
public:
    // 0: the pose as animated, 1: fully turned towards the target. Kept within [0, 1].
    float IKPositionWeight = 1;
    Ref<Transform> target; // empty: nothing to look at, the weight has no visible effect

    // A weight outside [0, 1] is clamped; a non-finite one is ignored.
    void SetIKPositionWeight(float weight);
};

} // namespace platform
