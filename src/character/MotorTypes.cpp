#include "character/MotorTypes.h"

#include "character/CharacterController.h"
#include "character/Grounder.h"
#include "platform/core/TypeBuilder.h"

namespace AS {

void registerMotorTypes() {
    using C = CharacterController;
    platform::registerType<C, platform::Component>("AS.CharacterController")
        .field("m_Character", &C::m_Character)
        .field("UseRootMotion", &C::UseRootMotion)
        .field("m_WalkMovementSpeed", &C::m_WalkMovementSpeed)
        .field("m_RunMovementSpeed", &C::m_RunMovementSpeed)
        .field("m_MovingTurnSpeed", &C::m_MovingTurnSpeed)
        .field("m_StationaryTurnSpeed", &C::m_StationaryTurnSpeed)
        .field("m_JumpPower", &C::m_JumpPower)
        .field("m_AirMovementSpeed", &C::m_AirMovementSpeed)
        .field("m_RunDampThreshold", &C::m_RunDampThreshold)
        .field("m_MoveSpeedMultiplier", &C::m_MoveSpeedMultiplier)
        .field("m_AnimSpeedMultiplier", &C::m_AnimSpeedMultiplier)
        .field("m_LeanAngle", &C::m_LeanAngle)
        .field("ForwardMask", &C::ForwardMask)
        .field("ForwarCastHeight", &C::ForwarCastHeight)
        .field("ForwarCastDistance", &C::ForwarCastDistance)
        .field("m_Grounder", &C::m_Grounder)
        .field("m_GravityMultiplier", &C::m_GravityMultiplier)
        .field("m_GroundCheckDistance", &C::m_GroundCheckDistance)
        .field("m_GroundCheckDistanceOffset", &C::m_GroundCheckDistanceOffset)
        .field("GroundMask", &C::GroundMask)
        .property("m_Rigidbody", [](const C& c) { return c.m_Rigidbody; })
        .property("m_Animator", [](const C& c) { return c.m_Animator; })
        .property("m_GrounderIK", [](const C& c) { return c.m_GrounderIK; })
        .property("m_IsGrounded", [](const C& c) { return c.m_IsGrounded; })
        .property("m_TurnAmount", [](const C& c) { return c.m_TurnAmount; })
        .property("m_ForwardAmount", [](const C& c) { return c.m_ForwardAmount; })
        .property("m_RunAmount", [](const C& c) { return c.m_RunAmount; })
        .property("m_OrigGroundCheckDistance",
                  [](const C& c) { return c.m_OrigGroundCheckDistance; })
        .property("m_OrigGroundCheckOffsetDistance",
                  [](const C& c) { return c.m_OrigGroundCheckOffsetDistance; })
        .property("m_AngleDiff", [](const C& c) { return c.m_AngleDiff; })
        .property("m_Transform", [](const C& c) { return c.m_Transform; })
        .property("m_MoveDirection", [](const C& c) { return c.m_MoveDirection; })
        .property("m_Jumping", [](const C& c) { return c.m_Jumping; })
        .property("CanMoveForward", [](const C& c) { return c.CanMoveForward; })
        .property("Interacting", [](const C& c) { return c.Interacting; });
    registerGrounderAssetValidator();
}

} // namespace AS
