#pragma once

#include "core/IUpdateOptimizer.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"

namespace AS {

class CharacterController;

// The player's input component: turns the move stick into camera-relative movement requests for
// the motor on the same object, once per tick. CanControl is the single switch that lets the
// player steer.
class ControllerInputManager : public platform::Component, public IUpdateOptimizer {
public:
    bool CanControl = true;
    platform::Ref<CharacterController> m_Character;
    platform::Ref<platform::Transform> m_Cam;
    platform::Vector3 m_CamForward;
    platform::Vector3 m_Move;
    bool m_Jump = false;
    bool m_Run = false;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    void Init();
    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;
    void InputHandler();
};

void registerControllerInputManagerTypes();

} // namespace AS
