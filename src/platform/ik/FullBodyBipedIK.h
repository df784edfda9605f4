#pragma once

// The full-body biped IK of the kit: hand effectors that pull a character's hands towards
// targets. Game code sets targets and weights; `solveEffector` is the simple solve a renderer or
// test uses to see where a hand ends up. Include from game code.

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace platform {

// One effector: where it pulls, and how much of the pose it takes over (each 0..1).
struct IKEffector {
    Ref<Transform> target;
    float positionWeight = 0;
    float rotationWeight = 0;
};

inline void reflect(StructFields<IKEffector>& f) {
    f.field("target", &IKEffector::target)
        .field("positionWeight", &IKEffector::positionWeight)
        .field("rotationWeight", &IKEffector::rotationWeight);
}

class FullBodyBipedIK : public Component {
public:
    IKEffector leftHandEffector;
    IKEffector rightHandEffector;
};

// Where an effector puts its bone: the animated pose moved towards the target by the weights
// (clamped to [0, 1]); without a target the animated pose stays.
struct SolvedPose {
    Vector3 position;
    Quaternion rotation;
};
SolvedPose solveEffector(const IKEffector& effector, Vector3 animatedPosition,
                         Quaternion animatedRotation);

} // namespace platform
