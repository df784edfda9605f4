#include "platform/camera/CameraState.h"

#include "platform/math/Mathf.h"

namespace platform {

CameraState blendStates(const CameraState& from, const CameraState& to, float w) {
    w = Mathf::clamp01(w);
    CameraState s;
    s.position = Vector3::lerp(from.position, to.position, w);
    s.rotation = Quaternion::slerp(from.rotation, to.rotation, w);
    s.lens.FieldOfView = Mathf::lerp(from.lens.FieldOfView, to.lens.FieldOfView, w);
    s.lens.NearClipPlane = Mathf::lerp(from.lens.NearClipPlane, to.lens.NearClipPlane, w);
    s.lens.FarClipPlane = Mathf::lerp(from.lens.FarClipPlane, to.lens.FarClipPlane, w);
    return s;
}

} // namespace platform
