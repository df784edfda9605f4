#pragma once

// Relays of trigger volumes: scene events when tagged colliders enter or leave, optionally
// carrying what entered along as a child or turning chosen transforms towards it. Game code.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Transform.h"

#include <string>
#include <vector>

namespace platform {
class Collider;
}

// Holds one scene event that other relays fire; pointing a relay at it (or clearing the
// reference) at run time is how a volume's or a button's effect follows the level's progress.
class ConditionalTriggerEvents : public platform::Component {
public:
    platform::SceneEvent OnTriggerEvent;
    void OnEvent();
};

// Whether the collider's object has that tag.
bool CheckTags(const platform::Collider& other, const std::string& tag);

namespace AS {

// Every entry of TriggerTags equal to the entering (leaving) collider's tag fires the whole
// sequence once: a tag listed twice fires twice, an empty list never fires.
class TriggerEvents : public platform::Component {
public:
    std::vector<std::string> TriggerTags{"Player"};
    platform::SceneEvent OnTriggerEnterEvent;
    platform::SceneEvent OnTriggerExitEvent;
    platform::Ref<ConditionalTriggerEvents> OnEnterConditionalEvents;
    platform::Ref<ConditionalTriggerEvents> OnExitConditionalEvents;

    void OnTriggerEnter(platform::Collider& other) override;
    // Leaving also hides the button of a ButtonEventsAssign on this object (its handler stays).
    void OnTriggerExit(platform::Collider& other) override;
    bool CheckTags(const platform::Collider& other, const std::string& tag) const {
        return ::CheckTags(other, tag);
    }
    void AddOnEnterConditionalEvent(ConditionalTriggerEvents* events) {
        OnEnterConditionalEvents = events;
    }
    void AddOnExitConditionalEvent(ConditionalTriggerEvents* events) {
        OnExitConditionalEvents = events;
    }
    void RemoveOnEnterConditionalEvent() { OnEnterConditionalEvents.reset(); }
    void RemoveOnExitConditionalEvent() { OnExitConditionalEvents.reset(); }
};

} // namespace AS

// Takes what enters along as a child (keeping its world pose); on leaving it goes to the scene
// root, whatever its parent was before.
class MakeChildEvent : public platform::Component {
public:
    std::vector<std::string> TriggerTags{"Player"};
    platform::SceneEvent OnTriggerEnterEvent;
    platform::SceneEvent OnTriggerExitEvent;

    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
};

// Turns the lookers towards what enters, about the vertical axis as seen from this trigger,
// once per entry; only when an enter event is set.
class LookAtTrigger : public platform::Component {
public:
    std::vector<std::string> TriggerTags{"Player"};
    std::vector<platform::Ref<platform::Transform>> Looker;
    platform::SceneEvent OnTriggerEnterEvent;
    platform::SceneEvent OnTriggerExitEvent;

    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
    void LookAt(platform::Transform* t, platform::Transform* looker);
};

// The yaw-only part of a look rotation: x and z set to 0, then normalised.
platform::Quaternion yawOnly(platform::Quaternion q);
