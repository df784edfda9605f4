#pragma once

// Hand IK for a scripted action: points the two hand effectors of a character's full-body IK at
// targets, poses the fingers and switches the prop's bone follower with it. Game code.

#include "interaction/TransformPositionLerp.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/ik/HandPoser.h"

namespace AS {

class StateIK : public platform::Component {
public:
    bool Manual = true;
    bool IsPlayer = false;
    platform::Ref<platform::FullBodyBipedIK> Body;
    bool EffectPostion = true;
    bool EffectRotation = false;
    platform::Ref<platform::Transform> RightHand;
    platform::Ref<platform::Transform> LeftHand;
    platform::Ref<platform::HandPoser> RightHandPoser;
    platform::Ref<platform::HandPoser> LeftHandPoser;
    platform::Ref<platform::Transform> RightHandPoseTransfrom;
    platform::Ref<platform::Transform> LeftHandPoseTransForm;
    platform::Ref<TransformPositionLerp> m_lerp;
    platform::Vector3 DefaultPos;
    platform::Quaternion DefaultRot;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Weights jump to 1 (on) or 0 (off). Hands set without a Body are a set-up error, logged.
    void SetIk(bool status);
    // Off, and back to the pose this object had on creation.
    void Reset();
};

} // namespace AS
