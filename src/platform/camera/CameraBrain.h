#pragma once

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

// When a brain updates its cameras and its output. The numbers are part of scene data and of
// the game's calls, so they never change.
enum class UpdateMethod {
    FixedUpdate = 0,  // after each physics step
    LateUpdate = 1,   // once a frame, after animation and LateUpdate
    SmartUpdate = 2,  // as LateUpdate: without rendering interpolation there is nothing to pick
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
// what was shown to the new camera with the default blend; the result, plus any camera shake,
// is written to this object's transform and to its Camera's lens.
class CameraBrain final : public Component {
public:
    UpdateMethod m_UpdateMethod = UpdateMethod::LateUpdate;
    CameraBlendDefinition m_DefaultBlend; // ease in-out over 2 s
    SceneEvent m_CameraActivatedEvent;    // after each change of live camera

    // One update with the current frame step, whatever the update method.
    void manualUpdate();
    // The rig's update in the phase of m_UpdateMethod.
    void updateBrain(float dt);

    VirtualCameraBase* activeVirtualCamera() const { return live_.get(); }
    bool isBlending() const { return blend_.active; }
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
    struct Blend {
        bool active = false;
        Ref<VirtualCameraBase> from; // still followed while active; empty for a frozen pose
        CameraState fromState;
        CameraBlendDefinition definition;
        float elapsed = 0;
    };

    void switchTo(VirtualCameraBase* incoming);
    void write(const CameraState& state);

    Ref<VirtualCameraBase> live_;
    bool hadLive_ = false;
    Blend blend_;
    CameraState output_; // without shake
    std::vector<std::pair<int, ActivationListener>> listeners_;
    int nextListener_ = 1;
};

} // namespace platform
