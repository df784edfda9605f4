#pragma once

#include "platform/camera/CameraState.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace platform {

// What every virtual camera has: a priority for the brain's choice, the targets it follows
// and looks at, and its lens. A virtual camera is a candidate while it is active and enabled.
class VirtualCameraBase : public Component {
public:
    int m_Priority = 10;
    Ref<Transform> m_Follow;
    Ref<Transform> m_LookAt;
    LensSettings m_Lens;

    // One step of the camera: it places and aims itself, writes the pose to its own transform
    // and keeps it as its state. Damping works from the previous step's state only, so a
    // camera that goes live after a pause jumps straight to its place.
    void updateCamera(float dt);
    const CameraState& state() const { return state_; }
    void snapOnNextUpdate() { previousValid_ = false; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The new state from the transform's current pose; `damp` is false when there is no
    // previous state to move on from.
    virtual CameraState computeState(float dt, bool damp) = 0;
    // Facing the look-at target from `position`, else `otherwise`.
    Quaternion aimFrom(Vector3 position, Quaternion otherwise) const;

private:
    CameraState state_;
    bool previousValid_ = false;
};

// Moves `current` towards `target` so that 99% of the gap closes in `damping` seconds, at any
// frame rate; a damping of 0 or less arrives at once.
Vector3 dampTowards(Vector3 current, Vector3 target, float damping, float dt);

} // namespace platform
