#include "camera/CameraManager.h"

#include "character/ControllerInputManager.h"
#include "core/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"

namespace AS {

void CameraManager::Awake() {
    claimInstance(*this);
    RegisterForInit(*this);
}

void CameraManager::OnEnable() {
    AddUpdate();
}

void CameraManager::Start() {
    InitIfNotFromGameManager(*this);
}

void CameraManager::OnDisable() {
    RemoveUpdate();
}

void CameraManager::Init() {
    // Only the values fed each tick may turn the orbit camera, never an input device directly.
    if (platform::FreeLookCamera* orbit = MainCamera.get()) {
        orbit->m_XAxis.m_InputAxisName.clear();
        orbit->m_YAxis.m_InputAxisName.clear();
    }
    Controller = {};
    if (GameManager* gm = GameManager::Instance())
        if (platform::Animator* player = gm->Player.get())
            Controller = player->getComponent<ControllerInputManager>();
    if (!Controller)
        platform::logError(
            "CameraManager on \"" + gameObject().name() +
            "\": found no AS.ControllerInputManager on the game manager's player, so "
            "the orbit camera gets no input. Set GameManager.Player to the player's "
            "animator and give its object the input manager.");
}

void CameraManager::AddUpdate() {
    AddToTickList(*this);
}

void CameraManager::RemoveUpdate() {
    RemoveFromTickList(*this);
}

void CameraManager::TickUpdate() {
    CameraInputCheck();
}

void CameraManager::Shake() {
    if (platform::ImpulseSource* shaker = DefaultCameraShaker.get()) shaker->GenerateImpulse();
}

void CameraManager::ChangeCameraUpdateMode(platform::UpdateMethod m_UpdateMethod) {
    if (platform::CameraBrain* brain = CameraBrain.get()) brain->m_UpdateMethod = m_UpdateMethod;
}

void CameraManager::CameraRotateTo(float X) {
    if (platform::FreeLookCamera* orbit = MainCamera.get()) orbit->m_XAxis.Value = X;
}

void CameraManager::BlendModeChange(const platform::CameraBlendDefinition& Blend) {
    if (platform::CameraBrain* brain = CameraBrain.get()) brain->m_DefaultBlend = Blend;
}

void CameraManager::CameraInputCheck() {
    platform::FreeLookCamera* orbit = MainCamera.get();
    if (!orbit) return;
    // Without an input manager nobody has control: the orbit camera stays still.
    const ControllerInputManager* controller = Controller.get();
    if (controller && controller->CanControl) {
        orbit->m_YAxis.m_InputAxisValue = platform::Input::getAxis("Mouse Y");
        orbit->m_XAxis.m_InputAxisValue = platform::Input::getAxis("Mouse X");
    } else {
        orbit->m_XAxis.m_InputAxisValue = 0;
        orbit->m_YAxis.m_InputAxisValue = 0;
    }
}

void registerCameraManagerTypes() {
    platform::registerType<CameraManager, platform::Component>("AS.CameraManager")
        .field("InitFromGameManager", &CameraManager::InitFromGameManager)
        .field("CameraBrain", &CameraManager::CameraBrain)
        .field("MainCamera", &CameraManager::MainCamera)
        .field("DefaultCameraShaker", &CameraManager::DefaultCameraShaker)
        .property("Controller", [](const CameraManager& c) { return c.Controller; })
        .staticField("_Instance", &CameraManager::_Instance)
        .method("Init", &CameraManager::Init)
        .method("Shake", &CameraManager::Shake)
        .method("ChangeCameraUpdateMode", &CameraManager::ChangeCameraUpdateMode)
        .method("CameraRotateTo", &CameraManager::CameraRotateTo)
        .method("BlendModeChange", &CameraManager::BlendModeChange)
        .method("CameraInputCheck", &CameraManager::CameraInputCheck);
}

} // namespace AS
