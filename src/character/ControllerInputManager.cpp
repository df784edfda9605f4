#include "character/ControllerInputManager.h"

#include "camera/CameraManager.h"
#include "character/CharacterController.h"
#include "core/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"

namespace AS {

void ControllerInputManager::OnEnable() {
    AddUpdate();
}

void ControllerInputManager::Start() {
    Init();
}

void ControllerInputManager::OnDisable() {
    RemoveUpdate();
}

void ControllerInputManager::Init() {
    const CameraManager* cameras = CameraManager::Instance();
    const platform::CameraBrain* brain = cameras ? cameras->CameraBrain.get() : nullptr;
    if (brain) {
        m_Cam = &brain->transform();
    } else {
        m_Cam = {};
        platform::logWarning("Warning: no main camera found. Third person character needs a Camera "
                             "tagged \"MainCamera\", for camera-relative controls.");
    }
    m_Character = getComponent<CharacterController>();
    if (!m_Character)
        platform::logWarning(
            "ControllerInputManager on \"" + gameObject().name() +
            "\": no AS.CharacterController on this object; the player cannot move. "
            "Add the motor to the same object.");
}

void ControllerInputManager::AddUpdate() {
    AddToTickList(*this);
}

void ControllerInputManager::RemoveUpdate() {
    RemoveFromTickList(*this);
}

void ControllerInputManager::TickUpdate() {
    InputHandler();
}

void ControllerInputManager::InputHandler() {
    CharacterController* character = m_Character.get();
    if (!CanControl) {
        if (character) character->Move(platform::Vector3::zero, false);
        return;
    }
    const float h = platform::Input::getAxisRaw("Horizontal");
    const float v = platform::Input::getAxisRaw("Vertical");
    if (!m_Jump) m_Jump = platform::Input::getButtonDown("Jump");

    platform::Vector3 forwardPart;
    platform::Vector3 right;
    if (const platform::Transform* cam = m_Cam.get()) {
        platform::Vector3 flat = cam->forward();
        flat.y = 0;
        m_CamForward = flat.normalized();
        forwardPart = m_CamForward * v;
        right = cam->right();
    } else {
        forwardPart = platform::Vector3::forward * v;
        right = platform::Vector3::right;
    }
    m_Move = forwardPart + right * h;

    if (platform::Input::getButtonDown("Run")) m_Run = !m_Run;
    m_Move = m_Move * (m_Run ? 1.f : 0.5f);

    if (character) character->Move(m_Move, m_Jump);
    m_Jump = false;
}

void registerControllerInputManagerTypes() {
    platform::registerType<ControllerInputManager, platform::Component>("AS.ControllerInputManager")
        .field("CanControl", &ControllerInputManager::CanControl)
        .property("m_Character", [](const ControllerInputManager& c) { return c.m_Character; })
        .property("m_Cam", [](const ControllerInputManager& c) { return c.m_Cam; })
        .property("m_CamForward", [](const ControllerInputManager& c) { return c.m_CamForward; })
        .property("m_Move", [](const ControllerInputManager& c) { return c.m_Move; })
        .property("m_Jump", [](const ControllerInputManager& c) { return c.m_Jump; })
        .property("m_Run", [](const ControllerInputManager& c) { return c.m_Run; })
        .method("Init", &ControllerInputManager::Init)
        .method("InputHandler", &ControllerInputManager::InputHandler);
}

} // namespace AS
