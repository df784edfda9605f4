#include "platform/camera/CameraState.h"

#include "platform/math/Mathf.h"

#include <cmath>

namespace platform {
namespace {

constexpr float kSameTargetDistance = 1e-3f; // metres: look-at points closer are one subject
constexpr float kDegenerate = 1e-8f;         // squared length below which a direction is unknown

// An offset from a pivot as distance, heading (degrees about +y, 0 along +z) and elevation.
struct Spherical {
    float distance = 0;
    float heading = 0;
    float elevation = 0;
    bool hasHeading = false; // false straight above or below the pivot, or at it
};

Spherical toSpherical(Vector3 offset) {
    Spherical s;
    s.distance = offset.magnitude();
    const float flat = offset.x * offset.x + offset.z * offset.z;
    if (s.distance * s.distance > kDegenerate)
        s.elevation = std::asin(Mathf::clamp(offset.y / s.distance, -1.f, 1.f)) * Mathf::Rad2Deg;
    if (flat > kDegenerate) {
        s.heading = std::atan2(offset.x, offset.z) * Mathf::Rad2Deg;
        s.hasHeading = true;
    }
    return s;
}

Vector3 fromSpherical(const Spherical& s) {
    const float h = s.heading * Mathf::Deg2Rad;
    const float e = s.elevation * Mathf::Deg2Rad;
    return Vector3(std::sin(h) * std::cos(e), std::sin(e), std::cos(h) * std::cos(e)) * s.distance;
}

Vector3 orbitBlend(const CameraState& from, const CameraState& to, float w, Vector3 pivot) {
    const Spherical a = toSpherical(from.position - from.lookAt);
    const Spherical b = toSpherical(to.position - to.lookAt);
    Spherical s;
    s.distance = Mathf::lerp(a.distance, b.distance, w);
    s.elevation = Mathf::lerp(a.elevation, b.elevation, w);
    if (a.hasHeading && b.hasHeading)
        s.heading = a.heading + Mathf::deltaAngle(a.heading, b.heading) * w;
    else
        s.heading = a.hasHeading ? a.heading : b.heading;
    return pivot + fromSpherical(s);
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
        s.position = orbitBlend(from, to, w, pivot);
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
