#pragma once

#include "platform/camera/BlendStack.h"
#include "platform/camera/CameraBlend.h"
#include "platform/camera/CameraState.h"
#include "platform/camera/VirtualCameraBase.h"
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Object.h"
#include "platform/core/SceneEvent.h"

#include <array>
#include <functional>
#include <vector>

namespace platform {

class CameraRig;

// When a brain updates its cameras and its output. The numbers are part of scene data and of
// the game's calls, so they never change.
enum class UpdateMethod {
    FixedUpdate = 0,  // after each physics step (and its trigger callbacks)
    LateUpdate = 1,   // once a frame, after timelines, animation and LateUpdate
    SmartUpdate = 2,  // each camera on the clock of what it follows; the output as LateUpdate
    ManualUpdate = 3, // only when manualUpdate is called
};

constexpr std::array<EnumName<UpdateMethod>, 4> describe(UpdateMethod) {
    return {{{"FixedUpdate", UpdateMethod::FixedUpdate},
             {"LateUpdate", UpdateMethod::LateUpdate},
             {"SmartUpdate", UpdateMethod::SmartUpdate},
             {"ManualUpdate", UpdateMethod::ManualUpdate}}};
}

// Sits on the rendering camera and shows the live virtual camera: the highest priority among
// the active ones, the most recently activated on a tie. A change of live camera blends from
// what is shown (a blend in progress goes on evolving underneath) to the new camera with the
// default blend; back to the camera a blend is leaving, that blend runs backwards. The result,
// plus any camera shake, is written to this object's transform and to its Camera's lens.
// An update without a change of live camera allocates nothing.
class CameraBrain final : public Component {
public:
    UpdateMethod m_UpdateMethod = UpdateMethod::LateUpdate;
    CameraBlendDefinition m_DefaultBlend; // ease in-out over 2 s
    SceneEvent m_CameraActivatedEvent;    // after each change of live camera

    // One update with the current frame step, whatever the update method.
    void manualUpdate();
    // A whole update of dt seconds: choose, update the cameras shown, blend, write.
    void updateBrain(float dt);
    // The rig's calls in the two phases of SmartUpdate: after each physics step the cameras
    // whose targets move in it; once a frame the others, then the blend and the output.
    void updateSmartPhysicsStep(float dt);
    void updateSmartFrame(float dt);

    // Where a window draws this brain's camera when the bodies are drawn `blend` (0 to 1) of the
    // way from their pose before the last physics step to their pose after it
    // (Physics::renderBlend). After an update on the physics step (FixedUpdate), the same blend
    // of the poses the last two steps wrote, so the view moves as smoothly as the bodies it
    // follows; a cut, the first update, an update on the frame clock, or the transform moved by
    // something else since the write draw the transform's own pose. Out-of-range blends clamp.
    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };
    Pose drawnPose(float blend) const;

    VirtualCameraBase* activeVirtualCamera() const { return live_.get(); }
    bool isBlending() const { return blend_.blending(); }
    // The incoming camera's share of the output while blending, else 1.
    float blendWeight() const;

    // Told of each change of live camera: the new one and the one before (null for none).
    using ActivationListener =
        std::function<void(VirtualCameraBase* incoming, VirtualCameraBase* outgoing)>;
    int addActivationListener(ActivationListener listener);
    void removeActivationListener(int id);

    void OnEnable() override;
    void OnDisable() override;

private:
    enum class Cameras { All, PhysicsClock, FrameClock };

    void update(float dt, Cameras which);
    void updateCameras(float dt, Cameras which);
    void switchTo(VirtualCameraBase* incoming);
    void write(CameraRig& rig, const CameraState& state);

    Ref<VirtualCameraBase> live_; // empty with no candidate
    bool showing_ = false;        // the last update showed a camera
    BlendStack blend_;
    std::vector<std::pair<int, ActivationListener>> listeners_;
    // The poses written by the last two updates, and whether both came from physics steps.
    Pose wroteBefore_{}, wroteLast_{};
    bool stepPoses_ = false;
    bool cutSinceWrite_ = true;
    int nextListener_ = 1;
};

} // namespace platform
