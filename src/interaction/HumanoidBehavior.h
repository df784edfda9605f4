#pragma once

// A character that performs scripted actions: plays the action's animator state with the
// "Action" flag, and routes its clips' named animation events to the relay list of the action
// that is playing. Game code.

#include "interaction/AnimationEventTriggers.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <string>

namespace AS {

class ActionTrigger;

class HumanoidBehavior : public platform::Component {
public:
    std::string CharacterName;
    platform::Ref<ActionTrigger> DefaultAction;
    std::string ActionPerforming;
    platform::Ref<platform::Animator> m_Animator;
    platform::Ref<ActionTrigger> CurrentTrigger;
    platform::Ref<AnimationEventTriggers> AnimationTriggers;

    void Start() override { Init(); }
    void Init();
    void SetDefaultState();
    // Cross-fades to the state named `action` in 0.1 s of fixed time and sets "Action".
    virtual void SetAction(const std::string& action, ActionTrigger* trigger);
    // "Action" off and back to "None"; the last action's name, trigger and relay list stay.
    void StopAction();
    // Target of the clips' named animation events; nothing without a relay list.
    void ActionEvents(const std::string& str);
    // A yaw-only step towards t by the fraction frame time × timer; nothing without a target.
    void LookAt(platform::Transform* t, float timer);
};

} // namespace AS
