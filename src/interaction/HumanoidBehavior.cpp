#include "interaction/HumanoidBehavior.h"

#include "interaction/ActionTrigger.h"
#include "interaction/TriggerRelays.h"
#include "platform/core/Time.h"

namespace AS {
namespace {

constexpr float kActionTransition = 0.1f; // seconds; the characters' animator contract

} // namespace

void HumanoidBehavior::Init() {
    m_Animator = getComponent<platform::Animator>();
    SetDefaultState();
}

void HumanoidBehavior::SetDefaultState() {
    if (ActionTrigger* action = DefaultAction.get()) action->SetAction();
}

void HumanoidBehavior::SetAction(const std::string& action, ActionTrigger* trigger) {
    ActionPerforming = action;
    CurrentTrigger = trigger;
    if (platform::Animator* animator = m_Animator.get()) {
        animator->CrossFadeInFixedTime(action, kActionTransition);
        animator->SetBool("Action", true);
    }
}

void HumanoidBehavior::StopAction() {
    if (platform::Animator* animator = m_Animator.get()) {
        animator->SetBool("Action", false);
        animator->CrossFadeInFixedTime("None", kActionTransition);
    }
}

void HumanoidBehavior::ActionEvents(const std::string& str) {
    if (AnimationEventTriggers* relays = AnimationTriggers.get()) relays->EventTrigger(str);
}

void HumanoidBehavior::LookAt(platform::Transform* t, float timer) {
    if (!t) return;
    const platform::Vector3 dir = t->position() - transform().position();
    const platform::Quaternion look = yawOnly(platform::Quaternion::lookRotation(dir));
    transform().setRotation(platform::Quaternion::slerp(transform().rotation(), look,
                                                        platform::Time::deltaTime() * timer));
}

} // namespace AS
