/*
 * Moves the object towards a bone of m_Animator on each tick while LerpPosition is on. StartLerp
 * sets that flag, restarts the ramp and may reparent the object; TickUpdate does the moving. Being
 * enabled only puts the object in the tick list, so nothing moves before StartLerp(true).
 */
#include "interaction/TransformPositionLerp.h"

#include "core/GameManager.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

#include <algorithm>

namespace AS {
namespace {

constexpr float kFollowRate = 1000; // per second once ramped up: in practice glued to the bone

} // namespace

void TransformPositionLerp::AddUpdate() {
    AddToTickList(*this);
}

void TransformPositionLerp::RemoveUpdate() {
    RemoveFromTickList(*this);
}

void TransformPositionLerp::StartLerp(bool value) {
    // An animator that is already set is kept; the game manager's player only fills an empty
    // reference.
    if (IsPlayer && !m_Animator)
        if (GameManager* gm = GameManager::Instance()) m_Animator = gm->Player;
    LerpPosition = value;
    if (MakeChild) {
        if (value) {
            if (platform::Transform* parent = transform().parent()) currentParent = parent;
            if (platform::Animator* animator = m_Animator.get())
                transform().setParent(&animator->transform(), true);
        } else if (platform::Transform* parent = currentParent.get()) {
            transform().setParent(parent, true);
        }
    }
    speed = 0;
    PositionLerpTimer = 0;
}

void TransformPositionLerp::TickUpdate() {
    platform::Animator* animator = m_Animator.get();
    if (!animator || !LerpPosition) return;
    const float dt = platform::Time::deltaTime();
    PositionLerpTimer += dt;
    // The blend factor is dt * speed. With 16 ms ticks it is 0.256, 0.512, 0.768, then clamped to
    // 1 from the fourth tick on.
    speed = kFollowRate * std::min(PositionLerpTimer, 1.f);
    const platform::Transform* bone = animator->GetBoneTransform(BoneToFollow);
    const platform::Vector3 bonePosition =
        bone ? bone->position() : animator->transform().position();
    const platform::Vector3 target = bonePosition + transform().rotation() * PositionOffset;
    transform().setPosition(platform::Vector3::lerp(transform().position(), target,
                                                    platform::Mathf::clamp01(dt * speed)));
    // Rotation is set outright, without smoothing, and follows the animator's own transform rather
    // than the bone.
    transform().setRotation(animator->transform().rotation() *
                            platform::Quaternion::euler(RotationOffset));
}

} // namespace AS
