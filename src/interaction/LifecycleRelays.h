#pragma once

// Relays of lifecycle and time: scene events on creation, enabling, first activation and
// disabling, after a delay from enabling, or after a delay a caller gives (with an optional
// countdown label). Delays run on scaled time and end with the component's object. Game code.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Task.h"
#include "platform/ui/Text.h"

#include <string>

class EventTriggers : public platform::Component {
public:
    platform::SceneEvent OnAwakeEvent;
    platform::SceneEvent OnEnableEvent;
    platform::SceneEvent OnStartEvent;
    platform::SceneEvent OnDisableEvents;

    void Awake() override { OnAwakeEvent.Invoke(); }
    void OnEnable() override { OnEnableEvent.Invoke(); }
    void Start() override { OnStartEvent.Invoke(); }
    void OnDisable() override { OnDisableEvents.Invoke(); }
};

class EventTriggersDelay : public platform::Component {
public:
    float EnableDelay = 0; // seconds of scaled time
    platform::SceneEvent OnEnableEvent;

    void OnEnable() override;

private:
    platform::Task delayed();
};

class DelayTriggerEvent : public platform::Component {
public:
    platform::SceneEvent Events;
    platform::Ref<platform::Text> TimerText; // may be empty: no countdown

    // Starts its own delay task and returns at once; calls made meanwhile run side by side.
    void TriggerEvent(float time);

private:
    platform::Task countdown(float time);
};

// The countdown label's text for a remaining time: whole seconds, rounded ("F0").
std::string countdownText(float remaining);
