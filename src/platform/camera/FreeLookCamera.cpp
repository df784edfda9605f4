#include "platform/camera/FreeLookCamera.h"

#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"

#include <algorithm>

namespace platform {
namespace {

Orbit lerpOrbit(const Orbit& a, const Orbit& b, float t) {
    return {Mathf::lerp(a.m_Height, b.m_Height, t), Mathf::lerp(a.m_Radius, b.m_Radius, t)};
}

void readInput(AxisState& axis) {
    if (!axis.m_InputAxisName.empty()) axis.m_InputAxisValue = Input::getAxis(axis.m_InputAxisName);
}

} // namespace

Orbit FreeLookCamera::orbitAt(float vertical) const {
    const float v = Mathf::clamp01(vertical);
    return v < 0.5f ? lerpOrbit(m_BottomRig, m_MiddleRig, v * 2)
                    : lerpOrbit(m_MiddleRig, m_TopRig, (v - 0.5f) * 2);
}

Vector3 FreeLookCamera::orbitOffset() const {
    const Orbit ring = orbitAt(m_YAxis.Value);
    return Quaternion::euler(0, m_XAxis.Value, 0) * Vector3(0, ring.m_Height, -ring.m_Radius);
}

CameraState FreeLookCamera::computeState(float dt, bool damp) {
    readInput(m_XAxis);
    readInput(m_YAxis);
    m_XAxis.update(dt);
    m_YAxis.update(dt);

    Vector3 position = transform().position();
    Quaternion facing = transform().rotation();
    if (const Transform* target = m_Follow.get()) {
        const Orbit wanted = orbitAt(m_YAxis.Value);
        if (damp) {
            const float k = dampFactor(m_Damping, dt);
            pivot_ = Vector3::lerp(pivot_, target->position(), k);
            heading_ =
                Mathf::repeat(heading_ + Mathf::deltaAngle(heading_, m_XAxis.Value) * k + 180, 360);
            heading_ -= 180;
            ring_ = lerpOrbit(ring_, wanted, k);
        } else {
            pivot_ = target->position();
            heading_ = m_XAxis.Value;
            ring_ = wanted;
        }
        facing = Quaternion::euler(0, heading_, 0);
        position = clearOfObstacles(pivot_ + facing * Vector3(0, ring_.m_Height, -ring_.m_Radius),
                                    dt, damp);
    }
    return {position, aimFrom(position, facing, Vector3(0, m_AimHeight, 0)), m_Lens, false, {}};
}

Vector3 FreeLookCamera::clearOfObstacles(Vector3 wanted, float dt, bool damp) {
    if (m_CollideAgainst.value == 0) return wanted;
    const Vector3 origin = pivot_ + Vector3(0, m_CollisionOrigin, 0);
    const Vector3 out = wanted - origin;
    const float full = out.magnitude();
    if (full <= m_MinimumDistance) return wanted;
    const Vector3 direction = out / full;

    float distance = full;
    if (const auto hit = Physics::sphereCast(origin, m_CameraRadius, direction, full,
                                             m_CollideAgainst, QueryTriggerInteraction::Ignore))
        distance = std::max(hit->distance, m_MinimumDistance);
    // In at once, so no frame shows the wall; out smoothly, so the view does not snap back.
    if (damp && clearDistance_ >= 0 && distance > clearDistance_)
        distance = Mathf::lerp(clearDistance_, distance, dampFactor(m_ObstructionRelease, dt));
    clearDistance_ = distance < full ? distance : -1;
    return origin + direction * distance;
}

} // namespace platform
