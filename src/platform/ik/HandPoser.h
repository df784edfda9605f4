#pragma once

// The finger poser of the IK kit: while enabled, a hand copies the finger pose of the hierarchy
// under its pose root. Game code switches it on and off and sets the root. Include from game code.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace platform {

class HandPoser : public Component {
public:
    Ref<Transform> poseRoot; // empty: the fingers keep their animated pose
    float weight = 1;        // 0..1, how much of the pose root's finger pose is taken
};

} // namespace platform
