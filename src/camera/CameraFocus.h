#pragma once

// Camera components for scene designers: a temporary focus shot on a point of interest (with
// its own blends, control switches and start and end events), binding a virtual camera's targets
// to the player, and choosing the brain's update method. Game code.

#include "platform/camera/CameraBlend.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCameraBase.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Task.h"

namespace AS {

// Focus() waits StartDelay, raises the focus camera to Priority with BlendModeStart, takes the
// controls per OffControls, fires the start event after StartEventDelay, holds FocusTimer, sets
// BlendModeEnd and 0.1 s later (unless EndManually) switches the camera off and, after
// EndEventDelay, fires the end event and gives the controls back per OnControls. Each Focus()
// runs its own task; deactivating this object stops them.
class CameraFocus : public platform::Component {
public:
    float FocusTimer = 5;
    int Priority = 11;
    platform::CameraBlendDefinition BlendModeStart;
    platform::CameraBlendDefinition BlendModeEnd;
    bool OffControls = true;
    bool OnControls = true;
    float StartDelay = 0;
    float StartEventDelay = 0;
    float EndEventDelay = 0;
    bool EndManually = false;
    platform::Ref<platform::VirtualCameraBase> VirtualCameraFocus;
    bool FollowPlayer = false;
    bool LookAtPlayer = false;
    bool DisableAtEnd = true;
    platform::SceneEvent On_VirtualCameraFocus_Start;
    platform::SceneEvent On_VirtualCameraFocus_End;

    void Start() override;
    void Focus();
    void FocusEnd();

private:
    platform::Task focusTask();
    platform::Task endTask();
    void switchOff();
    void giveBack();
};

// Binds the follow and look-at targets of the virtual camera on this object to the player's
// visible model, in the first frame in which a game manager exists.
class CameraTargetSetPlayer : public platform::Component {
public:
    bool SetFollow = true;
    bool SetLookAt = true;

    void OnEnable() override;

private:
    platform::Task bind();
};

class CameraUpdateChanger : public platform::Component {
public:
    platform::UpdateMethod m_UpdateMethod = platform::UpdateMethod::FixedUpdate;
    void ChangeCameraUpdateMode();
};

void registerCameraFocusTypes();

} // namespace AS
