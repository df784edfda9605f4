#include "character/CharacterController.h"

#include "character/ASMethods.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Physics.h"

#include <cmath>
#include <numbers>

namespace AS {

using platform::Quaternion;
using platform::RigidbodyConstraints;
using platform::Vector3;
using platform::Mathf::lerp;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float DegreesPerRadian = 57.29578f;
constexpr float RadiansPerDegree = 0.017453292f;
constexpr float WalkThreshold = 0.1f;
constexpr float RunThreshold = 0.75f;
// "Run" rests here instead of at 0 so the locomotion blend idles at walking pace.
constexpr float RunRestValue = 3;
constexpr float ParameterDamping = 0.1f;
constexpr float CrossFadeSeconds = 0.1f;
constexpr float LeanFollowRate = 5;
constexpr float RisingProbeLength = 0.01f;

float heading(Vector3 v) {
    return std::atan2(v.x, v.z);
}

} // namespace

void CharacterController::Start() {
    m_Animator = getComponent<platform::Animator>();
    m_Rigidbody = getComponent<platform::Rigidbody>();
    m_GrounderIK = gameObject().getComponentInChildren<platform::FootGrounder>(true);
    m_Transform = &transform();
    if (platform::Rigidbody* body = m_Rigidbody.get()) {
        body->setUseGravity(true);
        body->setConstraints(RigidbodyConstraints::FreezeRotation);
    }
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
    m_OrigGroundCheckOffsetDistance = m_GroundCheckDistanceOffset;
    if (!m_Grounder) platform::logError("There is No Grounder Assign To this Object");

    ready_ = m_Animator && m_Rigidbody;
    if (!ready_)
        platform::logError("AS.CharacterController on \"" + gameObject().name() + "\": needs " +
                           (m_Rigidbody ? "an Animator" : "a Rigidbody") +
                           " on the same object; the character will not move. Add it there.");
}

void CharacterController::Move(Vector3 move, bool jump) {
    if (!m_Grounder || !ready_) return;
    if (Interacting) move = Vector3::zero;

    m_MoveDirection = move;
    if (move.magnitude() == 0) m_MoveDirection = m_Transform->forward();
    if (move.magnitude() > 1) move = move.normalized();
    const Vector3 local = m_Transform->inverseTransformDirection(move);

    m_IsGrounded = m_Grounder->Grounded(*m_Transform, m_GroundCheckDistance,
                                        m_GroundCheckDistanceOffset, GroundMask);
    if (m_IsGrounded)
        HandleGroundedMovement(jump);
    else
        HandleAirborneMovement();

    CanMoveForward = ForwardCheck(m_Transform->forward());
    m_ForwardAmount = CanMoveForward ? local.z : 0;
    m_RunAmount = lerp(0, 100, m_ForwardAmount);
    m_TurnAmount = std::atan2(local.x, local.z);
    // A request straight back with a negative-zero x would read -pi; the range is (-pi, pi].
    if (m_TurnAmount <= -Pi) m_TurnAmount = Pi;

    ApplyExtraTurnRotation();
    HeadingDifference();
    Lean(local);
    UpdateAnimator(local);
    if (platform::FootGrounder* feet = m_GrounderIK.get())
        feet->setWeight(platform::Mathf::moveTowards(feet->weight, m_IsGrounded ? 1.f : 0.5f,
                                                     2 * platform::Time::deltaTime()));
    UpdateConstraints();
}

void CharacterController::HandleGroundedMovement(bool jump) {
    if (!jump || !m_IsGrounded) return;
    platform::Rigidbody& body = *m_Rigidbody;
    m_Animator->CrossFadeInFixedTime("Jump", CrossFadeSeconds);
    // Zero-length rays cannot find the floor the character is leaving.
    m_GroundCheckDistance = 0;
    m_GroundCheckDistanceOffset = 0;
    body.setConstraints(body.constraints() & ~RigidbodyConstraints::FreezePositionY);
    const Vector3 v = body.velocity();
    body.setVelocity({v.x, m_JumpPower, v.z});
    m_IsGrounded = false;
    m_Animator->applyRootMotion = false;
}

void CharacterController::HandleAirborneMovement() {
    platform::Rigidbody& body = *m_Rigidbody;
    const Vector3 gravity = platform::Physics::gravity();
    body.addForce(gravity * m_GravityMultiplier - gravity, platform::ForceMode::Force);
    // Rising: rays too short to land before the apex; falling: full length again.
    if (body.velocity().y < 0) {
        m_GroundCheckDistance = m_OrigGroundCheckDistance;
        m_GroundCheckDistanceOffset = m_OrigGroundCheckOffsetDistance;
    } else {
        m_GroundCheckDistance = RisingProbeLength;
        m_GroundCheckDistanceOffset = RisingProbeLength;
    }
}

bool CharacterController::ForwardCheck(Vector3 direction) const {
    const Vector3 origin = m_Transform->position() + Vector3::up * ForwarCastHeight;
    return !platform::Physics::raycast(origin, direction, ForwarCastDistance, ForwardMask,
                                       platform::QueryTriggerInteraction::Ignore);
}

void CharacterController::ApplyExtraTurnRotation() {
    const float rate = lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, m_ForwardAmount);
    m_Transform->rotate({0, m_TurnAmount * rate * platform::Time::deltaTime(), 0});
}

void CharacterController::HeadingDifference() {
    const float current = heading(m_Transform->forward()) * DegreesPerRadian;
    const float target = heading(m_MoveDirection) * DegreesPerRadian;
    float diff = platform::Mathf::repeat(target - current, 360);
    if (diff > 180) diff -= 360;
    m_AngleDiff = diff;
}

void CharacterController::Lean(Vector3 move) {
    platform::Animator* model = m_Character.get();
    if (!m_IsGrounded || !model) return;
    // A cutscene can take the model out of the character to place it itself; leaning it then
    // would write its world rotation and turn it to face north.
    if (!model->transform().isChildOf(*m_Transform)) return;
    const float pitch = move.z * m_LeanAngle * lerp(0, 1, m_RunAmount);
    const float roll = -(move.x * m_LeanAngle);
    platform::Transform& t = model->transform();
    t.setLocalRotation(Quaternion::slerp(t.localRotation(), Quaternion::euler(pitch, 0, roll),
                                         LeanFollowRate * platform::Time::deltaTime()));
}

void CharacterController::UpdateAnimator(Vector3 move) {
    platform::Animator& animator = *m_Animator;
    const float dt = platform::Time::deltaTime();
    m_Jumping = animator.GetBool("Jumping");
    Interacting = animator.GetBool("Interacting");

    animator.SetFloat("Walk", ASMethods::BoolCondition(m_ForwardAmount > WalkThreshold, 1.f, 0.f));
    animator.SetFloat("Turn", m_TurnAmount, ParameterDamping, dt);
    animator.SetFloat(
        "Run", ASMethods::BoolCondition(m_ForwardAmount > RunThreshold, m_RunAmount, RunRestValue),
        m_RunDampThreshold, dt);
    animator.SetBool("OnGround", m_IsGrounded);
    animator.SetBool("CanMove", CanMoveForward);
    animator.SetFloat("JumpHeight", m_IsGrounded ? 0 : m_Rigidbody->velocity().y, ParameterDamping,
                      dt);
    animator.SetFloat("JumpForward", m_ForwardAmount, ParameterDamping, dt);

    if (m_Jumping && m_IsGrounded) {
        const auto state = animator.GetCurrentAnimatorStateInfo(0);
        if (m_ForwardAmount <= WalkThreshold && !state.IsName("Land"))
            animator.CrossFadeInFixedTime("Land", CrossFadeSeconds);
        else if (m_ForwardAmount > WalkThreshold && !state.IsName("RunLand"))
            animator.CrossFadeInFixedTime("RunLand", CrossFadeSeconds);
    }

    animator.SetFloat("AngleDeltaRad", m_AngleDiff * RadiansPerDegree);
    animator.speed = m_IsGrounded && move.magnitude() > 0 ? m_AnimSpeedMultiplier : 1;
}

void CharacterController::UpdateConstraints() {
    platform::Rigidbody& body = *m_Rigidbody;
    if (m_IsGrounded)
        body.setConstraints(RigidbodyConstraints::FreezeRotation |
                            RigidbodyConstraints::FreezePositionY);
    else
        body.setConstraints(body.constraints() & ~RigidbodyConstraints::FreezePositionY);
}

void CharacterController::OnAnimatorMove() {
    platform::Rigidbody* body = m_Rigidbody.get();
    if (!ready_ || !body) return;
    const float dt = platform::Time::deltaTime();
    const Vector3 forward = m_Transform->forward();
    Vector3 horizontal;
    if (!m_IsGrounded || m_Jumping || !(dt > 0)) {
        horizontal = forward * m_AirMovementSpeed * m_ForwardAmount;
    } else if (UseRootMotion) {
        horizontal = m_Animator->deltaPosition() * m_MoveSpeedMultiplier / dt;
    } else {
        const float speed = m_ForwardAmount < RunThreshold
                                ? m_WalkMovementSpeed
                                : lerp(m_RunMovementSpeed.min, m_RunMovementSpeed.max, m_RunAmount);
        horizontal = forward * m_ForwardAmount * speed;
    }
    const float vertical = body->velocity().y;
    body->setVelocity({horizontal.x, vertical, horizontal.z});
}

} // namespace AS
