/*
 * Turns colliders entering and leaving trigger volumes into scene events. Each handler walks a
 * copy of its TriggerTags and acts once per entry that matches the collider's tag. Around the
 * event, TriggerEvents also fires a conditional relay, MakeChildEvent reparents the collider's
 * object and LookAtTrigger turns its lookers.
 */
#include "interaction/TriggerRelays.h"

#include "interaction/ButtonRelays.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"

void ConditionalTriggerEvents::OnEvent() {
    OnTriggerEvent.Invoke();
}

bool CheckTags(const platform::Collider& other, const std::string& tag) {
    return other.gameObject().compareTag(tag);
}

// Leaves only the turn about y: (0.18, 0.68, -0.18, 0.68) becomes (0, 0.71, 0, 0.71), which is 90
// degrees of yaw.
platform::Quaternion yawOnly(platform::Quaternion q) {
    q.x = 0;
    q.z = 0;
    return q.normalized();
}

namespace {

void fireConditional(const platform::Ref<ConditionalTriggerEvents>& ref) {
    if (ConditionalTriggerEvents* c = ref.get()) c->OnEvent();
}

} // namespace

namespace AS {

void TriggerEvents::OnTriggerEnter(platform::Collider& other) {
    // The loop runs over a copy, so an event handler that edits TriggerTags cannot upset the
    // iteration; its edit counts from the next entry.
    const auto tags = TriggerTags;
    for (const auto& tag : tags) {
        if (!::CheckTags(other, tag)) continue;
        OnTriggerEnterEvent.Invoke();
        // The reference is read after the event has run, so a handler that swaps the conditional
        // relay already affects this pass.
        fireConditional(OnEnterConditionalEvents);
    }
}

void TriggerEvents::OnTriggerExit(platform::Collider& other) {
    const auto tags = TriggerTags;
    for (const auto& tag : tags) {
        if (!::CheckTags(other, tag)) continue;
        OnTriggerExitEvent.Invoke();
        fireConditional(OnExitConditionalEvents);
        if (ButtonEventsAssign* binder = getComponent<ButtonEventsAssign>())
            if (platform::Button* button = binder->Button.get())
                button->gameObject().SetActive(false);
    }
}

} // namespace AS

void MakeChildEvent::OnTriggerEnter(platform::Collider& other) {
    const auto tags = TriggerTags;
    for (const auto& tag : tags) {
        if (!::CheckTags(other, tag)) continue;
        // Reparenting comes first, so the event's handlers find the object already under this
        // trigger.
        other.gameObject().transform().setParent(&transform(), true);
        OnTriggerEnterEvent.Invoke();
    }
}

void MakeChildEvent::OnTriggerExit(platform::Collider& other) {
    const auto tags = TriggerTags;
    for (const auto& tag : tags) {
        if (!::CheckTags(other, tag)) continue;
        other.gameObject().transform().setParent(nullptr, true);
        OnTriggerExitEvent.Invoke();
    }
}

void LookAtTrigger::OnTriggerEnter(platform::Collider& other) {
    const auto tags = TriggerTags;
    for (const auto& tag : tags) {
        if (!::CheckTags(other, tag) || OnTriggerEnterEvent.empty()) continue;
        for (const auto& looker : Looker)
            LookAt(&other.gameObject().transform(), looker.get());
        OnTriggerEnterEvent.Invoke();
    }
}

void LookAtTrigger::OnTriggerExit(platform::Collider& other) {
    const auto tags = TriggerTags;
    for (const auto& tag : tags)
        if (::CheckTags(other, tag)) OnTriggerExitEvent.Invoke();
}

void LookAtTrigger::LookAt(platform::Transform* t, platform::Transform* looker) {
    if (!t || !looker) return;
    // The direction starts at the trigger, not at the looker, so all lookers get the same
    // rotation.
    const platform::Vector3 dir = t->position() - transform().position();
    const platform::Quaternion look = yawOnly(platform::Quaternion::lookRotation(dir));
    // The blend starts from the trigger's rotation and reaches the full turn when the frame lasts
    // 10 ms or more; a 5 ms frame gives half of it.
    looker->setRotation(platform::Quaternion::slerp(
        transform().rotation(), look, platform::Mathf::clamp01(platform::Time::deltaTime() * 100)));
}
