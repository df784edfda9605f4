#include "platform/camera/CameraState.h"

#include "platform/math/Mathf.h"

#include <cmath>

namespace platform {
namespace {

constexpr float kSameTargetDistance = 1e-3f; // metres: look-at points closer are one subject
constexpr float kDegenerate = 1e-8f;         // squared length below which a direction is unknown

// The offset from the pivot, with its distance, heading (about +y, the shorter way round) and
// elevation blended linearly. Straight above or below the pivot the other side's heading holds.
Vector3 orbitBlend(Vector3 a, Vector3 b, float w) {
    const float flatA = std::sqrt(a.x * a.x + a.z * a.z);
    const float flatB = std::sqrt(b.x * b.x + b.z * b.z);
    const float distance = Mathf::lerp(a.magnitude(), b.magnitude(), w);
    const float elevation =
        Mathf::lerp(std::atan2(a.y, flatA), std::atan2(b.y, flatB), w); // radians
    // The heading as a unit direction in the ground plane, turned from a's towards b's.
    float dx = 0, dz = 1;
    if (flatA * flatA > kDegenerate && flatB * flatB > kDegenerate) {
        const float ax = a.x / flatA, az = a.z / flatA;
        const float turn = w * std::atan2(az * b.x - ax * b.z, ax * b.x + az * b.z);
        const float c = std::cos(turn), s = std::sin(turn);
        dx = ax * c + az * s;
        dz = az * c - ax * s;
    } else if (flatA * flatA > kDegenerate || flatB * flatB > kDegenerate) {
        const Vector3 v = flatA * flatA > kDegenerate ? a : b;
        const float flat = flatA * flatA > kDegenerate ? flatA : flatB;
        dx = v.x / flat;
        dz = v.z / flat;
    }
    const float ground = std::cos(elevation) * distance;
    return {dx * ground, std::sin(elevation) * distance, dz * ground};
}

} // namespace

CameraState blendStates(const CameraState& from, const CameraState& to, float w) {
    w = Mathf::clamp01(w);
    CameraState s;
    s.lens.FieldOfView = Mathf::lerp(from.lens.FieldOfView, to.lens.FieldOfView, w);
    s.lens.NearClipPlane = Mathf::lerp(from.lens.NearClipPlane, to.lens.NearClipPlane, w);
    s.lens.FarClipPlane = Mathf::lerp(from.lens.FarClipPlane, to.lens.FarClipPlane, w);
    const bool shared =
        from.hasLookAt && to.hasLookAt &&
        (from.lookAt - to.lookAt).sqrMagnitude() <= kSameTargetDistance * kSameTargetDistance;
    if (shared) {
        const Vector3 pivot = Vector3::lerp(from.lookAt, to.lookAt, w);
        s.position = pivot + orbitBlend(from.position - from.lookAt, to.position - to.lookAt, w);
        const Vector3 view = pivot - s.position;
        s.rotation = view.sqrMagnitude() > kDegenerate
                         ? Quaternion::lookRotation(view)
                         : Quaternion::slerp(from.rotation, to.rotation, w);
        s.hasLookAt = true;
        s.lookAt = pivot;
        return s;
    }
    s.position = Vector3::lerp(from.position, to.position, w);
    s.rotation = Quaternion::slerp(from.rotation, to.rotation, w);
    return s;
}

} // namespace platform
