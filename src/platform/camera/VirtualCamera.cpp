#include "platform/camera/VirtualCamera.h"

namespace platform {
namespace {

Quaternion headingOf(const Transform& t) {
    Vector3 forward = t.forward();
    forward.y = 0;
    return forward.sqrMagnitude() > 1e-8f ? Quaternion::lookRotation(forward)
                                          : Quaternion::identity;
}

} // namespace

CameraState VirtualCamera::computeState(float dt, bool damp) {
    Vector3 position = transform().position();
    if (const Transform* target = m_Follow.get()) {
        const Vector3 offset = m_BindingMode == BindingMode::WorldSpace
                                   ? m_FollowOffset
                                   : headingOf(*target) * m_FollowOffset;
        const Vector3 wanted = target->position() + offset;
        position = damp ? dampTowards(position, wanted, m_Damping, dt) : wanted;
    }
    return {position, aimFrom(position, transform().rotation()), m_Lens, false, {}};
}

} // namespace platform
