#pragma once

// Fades a character's look-at IK in while the camera is beside or behind it and the player is
// slow, out otherwise (a full fade takes half a second). In the tick list while enabled. Also the
// animator hand-goal pinning, IKControl. Game code.

#include "core/IUpdateOptimizer.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/ik/LookAtIK.h"
#include "platform/physics/Rigidbody.h"

namespace AS {

class LookAtIKHandler : public platform::Component, public IUpdateOptimizer {
public:
    platform::Ref<platform::Transform> camera; // the gameplay camera's transform
    float viewAngle = 150;                     // degrees, full width of the cone; 150 to 360
    platform::Ref<platform::LookAtIK> LIK;
    platform::Ref<platform::Rigidbody> m_RigidBody;
    bool look = false;
    float w = 0;

    void OnEnable() override { AddUpdate(); }
    void OnDisable() override { RemoveUpdate(); }
    void Start() override;
    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override { Handler(); }
    void Handler();
    static float BoolToFloat(bool value, float p, float n) { return value ? p : n; }
};

} // namespace AS

// Pins the animator's hand IK goals to two transforms during the IK pass.
class IKControl : public platform::Component {
public:
    platform::Ref<platform::Animator> animator;
    bool ikActiveright = false;
    bool ikActiveleft = false;
    platform::Ref<platform::Transform> rightHandObj;
    platform::Ref<platform::Transform> lefttHandObj;

    void Start() override { animator = getComponent<platform::Animator>(); }
    void OnAnimatorIK(int layer) override;
};
