#pragma once

#include "platform/camera/Impulse.h"

#include <vector>

namespace platform {

class Camera;
class CameraBrain;
class Engine;
class VirtualCameraBase;

// The camera state of one engine: the enabled cameras, the active virtual cameras in the order
// they were activated, the brains, and the shakes in flight. It updates each brain in the phase
// its update method names: after the physics step (FramePhase::AfterPhysics) and after
// LateUpdate (FramePhase::LateSystems).
inline constexpr float kMaxFovOffset =
    10; // degrees; more distorts the framing the shots were set for

class CameraRig {
public:
    explicit CameraRig(Engine& engine);
    ~CameraRig();
    CameraRig(const CameraRig&) = delete;
    CameraRig& operator=(const CameraRig&) = delete;

    // The rig if it exists, for components leaving it (also while the engine shuts down).
    static CameraRig* find();

    void addCamera(Camera& camera);
    void removeCamera(Camera& camera);
    Camera* mainCamera() const;

    void activate(VirtualCameraBase& camera);
    void deactivate(VirtualCameraBase& camera);
    const std::vector<VirtualCameraBase*>& activeCameras() const { return active_; }
    // The highest priority among the active virtual cameras; on a tie the most recently
    // activated. Null when none is active.
    VirtualCameraBase* liveCandidate() const;

    void addBrain(CameraBrain& brain);
    void removeBrain(CameraBrain& brain);

    void addImpulse(const Impulse& impulse);
    // The sum of the shakes at a time, times the shake scale; shakes that have ended are dropped.
    Vector3 impulseOffset(double time);

    // The player's view preferences, applied where the brains write the cameras: shakes scaled
    // by 0 to 1 (0 turns camera shake off; outside values are clamped), and degrees added to
    // every shot's field of view, -10 to 10 (clamped; the shots' own lenses stay as set, so
    // nothing that reads them changes). Headless runs keep 1 and 0.
    void setImpulseScale(float scale);
    float impulseScale() const { return impulseScale_; }
    void setFieldOfViewOffset(float degrees);
    float fieldOfViewOffset() const { return fovOffset_; }

private:
    void updateBrains(bool physicsStep);

    Engine& engine_;
    int physicsSystem_ = 0;
    int lateSystem_ = 0;
    std::vector<Camera*> cameras_;
    std::vector<VirtualCameraBase*> active_;
    std::vector<CameraBrain*> brains_;
    std::vector<CameraBrain*> pass_; // brains_ as the running pass began
    std::vector<Impulse> impulses_;
    float impulseScale_ = 1;
    float fovOffset_ = 0;
};

} // namespace platform
