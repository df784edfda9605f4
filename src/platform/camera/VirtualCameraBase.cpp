#include "platform/camera/VirtualCameraBase.h"

#include "platform/camera/CameraRig.h"
#include "platform/core/Engine.h"

#include <cmath>

namespace platform {
namespace {

constexpr float kDegenerate = 1e-8f; // squared length below which there is no direction

} // namespace

void VirtualCameraBase::updateCamera(float dt) {
    const Transform* target = m_LookAt.get();
    hasLookAtPoint_ = target != nullptr;
    lookAtPoint_ = target ? target->position() : Vector3::zero;
    state_ = computeState(dt, previousValid_);
    state_.hasLookAt =
        hasLookAtPoint_ && (lookAtPoint_ - state_.position).sqrMagnitude() > kDegenerate;
    state_.lookAt = state_.hasLookAt ? lookAtPoint_ : Vector3::zero;
    transform().setPositionAndRotation(state_.position, state_.rotation);
    previousValid_ = true;
}

void VirtualCameraBase::watchTarget(bool physicsStep) {
    const Transform* target = m_Follow ? m_Follow.get() : m_LookAt.get();
    if (!target) {
        watched_ = nullptr;
        physicsClock_ = false;
        return;
    }
    const Vector3 at = target->position();
    if (target != watched_) {
        watched_ = target;
        physicsClock_ = false;
    } else if (at != watchedAt_) {
        physicsClock_ = physicsStep;
    }
    watchedAt_ = at;
}

void VirtualCameraBase::OnEnable() {
    state_ = {transform().position(), transform().rotation(), m_Lens, false, {}};
    previousValid_ = false;
    engine().service<CameraRig>().activate(*this);
}

void VirtualCameraBase::OnDisable() {
    if (CameraRig* rig = CameraRig::find()) rig->deactivate(*this);
}

Quaternion VirtualCameraBase::aimFrom(Vector3 position, Quaternion otherwise,
                                      Vector3 aimOffset) const {
    if (!hasLookAtPoint_) return otherwise;
    const Vector3 direction = lookAtPoint_ + aimOffset - position;
    return direction.sqrMagnitude() > kDegenerate ? Quaternion::lookRotation(direction) : otherwise;
}

float dampFactor(float damping, float dt) {
    if (!(damping > 0)) return 1;
    return 1 - std::pow(0.01f, dt / damping);
}

Vector3 dampTowards(Vector3 current, Vector3 target, float damping, float dt) {
    return Vector3::lerp(current, target, dampFactor(damping, dt));
}

} // namespace platform
