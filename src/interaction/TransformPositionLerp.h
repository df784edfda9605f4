#pragma once

// Makes its object follow a bone of a character while following is on (the prop a character
// holds with hand IK): the rate ramps from 0 to 1000 per second over the first second. In the
// tick list while enabled. Game code.

#include "core/IUpdateOptimizer.h"
#include "platform/animation/Animator.h"
#include "platform/animation/HumanBodyBones.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"

namespace AS {

class TransformPositionLerp : public platform::Component, public IUpdateOptimizer {
public:
    bool IsPlayer = false;
    bool MakeChild = false;
    platform::Ref<platform::Animator> m_Animator;
    platform::HumanBodyBones BoneToFollow = platform::HumanBodyBones::Hips;
    platform::Vector3 PositionOffset;
    platform::Vector3 RotationOffset; // Euler degrees, in the animator's frame
    bool LerpPosition = false;
    float PositionLerpTimer = 0;
    platform::Ref<platform::Transform> currentParent;
    float speed = 0;

    void OnEnable() override { AddUpdate(); }
    void OnDisable() override { RemoveUpdate(); }
    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;
    void StartLerp(bool value);
};

} // namespace AS
