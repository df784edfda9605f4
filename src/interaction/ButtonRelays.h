#pragma once

// Relays of buttons: arming a button (by default the HUD's action button) for exactly one press,
// and pressing a button from a scene event. Game code.

#include "interaction/TriggerRelays.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/Button.h"

namespace AS {

class ButtonEventsAssign : public platform::Component {
public:
    platform::Ref<platform::Button> Button; // empty: the HUD action button, taken on first use
    platform::SceneEvent OnButtonClick;
    platform::Ref<ConditionalTriggerEvents> ConditionalEvents;

    // Shows the button with this binder's press handler as its only listener.
    void AssignEvents();
    // The press: the events, then the button loses every listener and hides, so arming another
    // binder from inside a callback is undone (arm the next step later).
    void Events();
    void AddConditionalEvent(ConditionalTriggerEvents* events) { ConditionalEvents = events; }
    void RemoveConditionalEvent() { ConditionalEvents.reset(); }
};

} // namespace AS

class ButtonInvoker : public platform::Component {
public:
    platform::Ref<platform::Button> Button;
    // Invokes the button's click event as a press would (whether or not a touch could reach it).
    void OnClickInvokeButtton();
};
