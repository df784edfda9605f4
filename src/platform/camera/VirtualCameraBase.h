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
    // False until the first update after activation or a snap.
    bool placed() const { return previousValid_; }

    // For brains that update each camera on the clock of what it follows: notes whether the
    // tracked target (the follow target, else the look-at target) moved since last seen, in a
    // physics step (`physicsStep`) or elsewhere in the frame. A target that has not moved keeps
    // its clock; one never seen moving is on the frame clock.
    void watchTarget(bool physicsStep);
    bool targetOnPhysicsClock() const { return physicsClock_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The new state from the transform's current pose; `damp` is false when there is no
    // previous state to move on from. The base fills in the look-at point.
    virtual CameraState computeState(float dt, bool damp) = 0;
    // Facing the look-at target (where it is as this update began, moved by `aimOffset` in world
    // axes) from `position`, else `otherwise`.
    Quaternion aimFrom(Vector3 position, Quaternion otherwise, Vector3 aimOffset = {}) const;

private:
    CameraState state_;
    Vector3 lookAtPoint_; // the look-at target's position, read once per update
    bool hasLookAtPoint_ = false;
    bool previousValid_ = false;
    const Transform* watched_ = nullptr; // identity only, never dereferenced
    Vector3 watchedAt_;
    bool physicsClock_ = false;
};

// The share of a gap that damping closes in one step: 99% in `damping` seconds, at any frame
// rate; 1 (arrive at once) for a damping of 0 or less.
float dampFactor(float damping, float dt);
// Moves `current` towards `target` by dampFactor(damping, dt) of the gap.
Vector3 dampTowards(Vector3 current, Vector3 target, float damping, float dt);

} // namespace platform
