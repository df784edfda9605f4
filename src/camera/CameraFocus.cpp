#include "camera/CameraFocus.h"

#include "camera/CameraManager.h"
#include "character/CharacterController.h"
#include "character/ControllerInputManager.h"
#include "core/GameManager.h"
#include "core/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeBuilder.h"

namespace AS {
namespace {

constexpr float kEndBlendLead = 0.1f; // the end blend is in place this long before the switch

void setBrainBlend(const platform::CameraBlendDefinition& blend) {
    if (CameraManager* cm = CameraManager::Instance()) cm->BlendModeChange(blend);
}

// UIManager.Focus(focus), then the player's control set directly, as the shot asks; a panel
// that is up keeps the controls off whatever the shot asks.
void applyControls(bool focus, bool canControl) {
    UIManager* ui = UIManager::Instance();
    if (ui) ui->Focus(focus);
    if (GameManager* gm = GameManager::Instance())
        if (ControllerInputManager* controller = gm->Controller.get())
            controller->CanControl = canControl && !(ui && ui->panelUp());
}

platform::Transform* playerRoot() {
    GameManager* gm = GameManager::Instance();
    platform::Animator* player = gm ? gm->Player.get() : nullptr;
    return player ? &player->transform() : nullptr;
}

} // namespace

void CameraFocus::Start() {
    if (platform::VirtualCameraBase* cam = VirtualCameraFocus.get())
        cam->gameObject().SetActive(false);
}

void CameraFocus::Focus() {
    StartCoroutine(focusTask());
}

void CameraFocus::FocusEnd() {
    StartCoroutine(endTask());
}

void CameraFocus::switchOff() {
    if (platform::VirtualCameraBase* cam = VirtualCameraFocus.get()) {
        cam->gameObject().SetActive(false);
        cam->m_Priority = 0;
    }
}

void CameraFocus::giveBack() {
    On_VirtualCameraFocus_End.Invoke();
    applyControls(!OnControls, OnControls);
}

platform::Task CameraFocus::focusTask() {
    co_await platform::WaitForSeconds{StartDelay};
    setBrainBlend(BlendModeStart);
    if (platform::VirtualCameraBase* cam = VirtualCameraFocus.get()) {
        cam->gameObject().SetActive(true);
        cam->m_Priority = Priority;
        if (platform::Transform* player = playerRoot()) {
            if (FollowPlayer) cam->m_Follow = player;
            if (LookAtPlayer) cam->m_LookAt = player;
        }
    }
    applyControls(OffControls, !OffControls);
    co_await platform::WaitForSeconds{StartEventDelay};
    On_VirtualCameraFocus_Start.Invoke();
    co_await platform::WaitForSeconds{FocusTimer};
    setBrainBlend(BlendModeEnd);
    co_await platform::WaitForSeconds{kEndBlendLead};
    if (EndManually) co_return;
    switchOff();
    co_await platform::WaitForSeconds{EndEventDelay};
    giveBack();
}

platform::Task CameraFocus::endTask() {
    switchOff();
    co_await platform::WaitForSeconds{EndEventDelay};
    giveBack();
    gameObject().SetActive(!DisableAtEnd);
}

void CameraTargetSetPlayer::OnEnable() {
    StartCoroutine(bind());
}

platform::Task CameraTargetSetPlayer::bind() {
    while (!GameManager::Instance())
        co_await platform::NextFrame{};
    auto* cam = getComponent<platform::VirtualCameraBase>();
    GameManager* gm = GameManager::Instance();
    platform::Animator* player = gm ? gm->Player.get() : nullptr;
    auto* motor = player ? player->getComponent<CharacterController>() : nullptr;
    platform::Animator* model = motor ? motor->m_Character.get() : nullptr;
    if (!cam || !model) co_return;
    if (SetFollow) cam->m_Follow = &model->transform();
    if (SetLookAt) cam->m_LookAt = &model->transform();
}

void CameraUpdateChanger::ChangeCameraUpdateMode() {
    if (CameraManager* cm = CameraManager::Instance()) cm->ChangeCameraUpdateMode(m_UpdateMethod);
}

void registerCameraFocusTypes() {
    using platform::Component;
    platform::registerType<CameraFocus, Component>("AS.CameraFocus")
        .field("FocusTimer", &CameraFocus::FocusTimer)
        .field("Priority", &CameraFocus::Priority)
        .field("BlendModeStart", &CameraFocus::BlendModeStart)
        .field("BlendModeEnd", &CameraFocus::BlendModeEnd)
        .field("OffControls", &CameraFocus::OffControls)
        .field("OnControls", &CameraFocus::OnControls)
        .field("StartDelay", &CameraFocus::StartDelay)
        .field("StartEventDelay", &CameraFocus::StartEventDelay)
        .field("EndEventDelay", &CameraFocus::EndEventDelay)
        .field("EndManually", &CameraFocus::EndManually)
        .field("VirtualCameraFocus", &CameraFocus::VirtualCameraFocus)
        .field("FollowPlayer", &CameraFocus::FollowPlayer)
        .field("LookAtPlayer", &CameraFocus::LookAtPlayer)
        .field("DisableAtEnd", &CameraFocus::DisableAtEnd)
        .field("On_VirtualCameraFocus_Start", &CameraFocus::On_VirtualCameraFocus_Start)
        .field("On_VirtualCameraFocus_End", &CameraFocus::On_VirtualCameraFocus_End)
        .method("Focus", &CameraFocus::Focus)
        .method("FocusEnd", &CameraFocus::FocusEnd);
    platform::registerType<CameraTargetSetPlayer, Component>("AS.CameraTargetSetPlayer")
        .field("SetFollow", &CameraTargetSetPlayer::SetFollow)
        .field("SetLookAt", &CameraTargetSetPlayer::SetLookAt);
    platform::registerType<CameraUpdateChanger, Component>("AS.CameraUpdateChanger")
        .field("m_UpdateMethod", &CameraUpdateChanger::m_UpdateMethod)
        .method("ChangeCameraUpdateMode", &CameraUpdateChanger::ChangeCameraUpdateMode);
}

} // namespace AS
