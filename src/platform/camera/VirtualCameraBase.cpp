#include "platform/camera/VirtualCameraBase.h"

#include "platform/camera/CameraRig.h"
#include "platform/core/Engine.h"

#include <cmath>

namespace platform {

void VirtualCameraBase::updateCamera(float dt) {
    state_ = computeState(dt, previousValid_);
    transform().setPositionAndRotation(state_.position, state_.rotation);
    previousValid_ = true;
}

void VirtualCameraBase::OnEnable() {
    state_ = {transform().position(), transform().rotation(), m_Lens};
    previousValid_ = false;
    engine().service<CameraRig>().activate(*this);
}

void VirtualCameraBase::OnDisable() {
    if (CameraRig* rig = CameraRig::find()) rig->deactivate(*this);
}

Quaternion VirtualCameraBase::aimFrom(Vector3 position, Quaternion otherwise) const {
    const Transform* target = m_LookAt.get();
    if (!target) return otherwise;
    const Vector3 direction = target->position() - position;
    return direction.sqrMagnitude() > 1e-8f ? Quaternion::lookRotation(direction) : otherwise;
}

Vector3 dampTowards(Vector3 current, Vector3 target, float damping, float dt) {
    if (!(damping > 0)) return target;
    const float closed = 1 - std::pow(0.01f, dt / damping);
    return Vector3::lerp(current, target, closed);
}

} // namespace platform
