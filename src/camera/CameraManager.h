#pragma once

#include "core/IUpdateOptimizer.h"
#include "core/Instance.h"
#include "platform/camera/CameraBlend.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/FreeLookCamera.h"
#include "platform/camera/ImpulseSource.h"
#include "platform/core/Component.h"

namespace AS {

class ControllerInputManager;

// The camera object of a gameplay scene: holds the brain on the rendering camera, the orbit
// camera following the player and the shaker; feeds the orbit camera from the look axes while
// the player has control, and offers scene events a few switches on the brain.
class CameraManager : public platform::Component,
                      public LookedUpInstance<CameraManager>,
                      public IUpdateOptimizer {
public:
    bool InitFromGameManager = true;
    platform::Ref<platform::CameraBrain> CameraBrain;
    platform::Ref<platform::FreeLookCamera> MainCamera;
    platform::Ref<platform::ImpulseSource> DefaultCameraShaker;
    platform::Ref<ControllerInputManager> Controller;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    void Init();
    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;

    void Shake();
    void ChangeCameraUpdateMode(platform::UpdateMethod m_UpdateMethod);
    void CameraRotateTo(float X);
    void BlendModeChange(const platform::CameraBlendDefinition& Blend);
    void CameraInputCheck();
};

void registerCameraManagerTypes();

} // namespace AS
