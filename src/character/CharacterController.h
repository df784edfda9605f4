#pragma once

#include "character/Grounder.h"
#include "character/MinMax.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/ik/FootGrounder.h"
#include "platform/math/Vector3.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"

#include <memory>

namespace AS {

// The walking humanoid's motor. Its owner hands it one movement request per update; it probes
// the ground, turns and leans the character, drives the animator's locomotion parameters and,
// after the animator has stepped, sets the body's horizontal velocity. Vertical motion belongs
// to the ground probe while grounded and to physics while airborne.
class CharacterController : public platform::Component {
public:
    // Settings.
    platform::Ref<platform::Animator> m_Character;
    bool UseRootMotion = true;
    float m_WalkMovementSpeed = 2;
    MinMax m_RunMovementSpeed{2, 5};
    float m_MovingTurnSpeed = 360;
    float m_StationaryTurnSpeed = 180;
    float m_JumpPower = 12;
    float m_AirMovementSpeed = 5;
    float m_RunDampThreshold = 0.5f;
    float m_MoveSpeedMultiplier = 1;
    float m_AnimSpeedMultiplier = 1;
    float m_LeanAngle = 10;
    platform::LayerMask ForwardMask;
    float ForwarCastHeight = 0;
    float ForwarCastDistance = 0;
    std::shared_ptr<const Grounder> m_Grounder;
    float m_GravityMultiplier = 2;
    float m_GroundCheckDistance = 0.2f;
    float m_GroundCheckDistanceOffset = 0.1f;
    platform::LayerMask GroundMask;

    // Run-time state.
    platform::Ref<platform::Rigidbody> m_Rigidbody;
    platform::Ref<platform::Animator> m_Animator;
    platform::Ref<platform::FootGrounder> m_GrounderIK; // may be empty
    bool m_IsGrounded = false;
    float m_TurnAmount = 0;
    float m_ForwardAmount = 0;
    float m_RunAmount = 0;
    float m_OrigGroundCheckDistance = 0;
    float m_OrigGroundCheckOffsetDistance = 0;
    float m_AngleDiff = 0;
    platform::Ref<platform::Transform> m_Transform;
    platform::Vector3 m_MoveDirection;
    bool m_Jumping = false;
    bool CanMoveForward = true;
    bool Interacting = false;

    // A world-space request: its length (at most 1) is the wanted speed fraction.
    void Move(platform::Vector3 move, bool jump);

    void Start() override;
    void OnAnimatorMove() override;

private:
    void HandleGroundedMovement(bool jump);
    void HandleAirborneMovement();
    bool ForwardCheck(platform::Vector3 direction) const;
    void ApplyExtraTurnRotation();
    void HeadingDifference();
    void Lean(platform::Vector3 move);
    void UpdateAnimator(platform::Vector3 move);
    void UpdateConstraints();

    bool ready_ = false; // the body and root animator were found at start
};

} // namespace AS
