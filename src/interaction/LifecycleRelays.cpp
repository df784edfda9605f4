#include "interaction/LifecycleRelays.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

#include <cmath>

void EventTriggersDelay::OnEnable() {
    StartCoroutine(delayed());
}

platform::Task EventTriggersDelay::delayed() {
    co_await platform::WaitForSeconds{EnableDelay};
    OnEnableEvent.Invoke();
}

void DelayTriggerEvent::TriggerEvent(float time) {
    StartCoroutine(countdown(time));
}

platform::Task DelayTriggerEvent::countdown(float time) {
    if (!TimerText) {
        co_await platform::WaitForSeconds{time};
    } else {
        float remaining = time;
        while (!platform::Mathf::approximately(remaining, 0)) {
            platform::Text* label = TimerText.get();
            if (!label) break; // the label went away: no countdown left to show
            label->gameObject().SetActive(true);
            remaining = platform::Mathf::moveTowards(remaining, 0, platform::Time::deltaTime());
            label->setText(countdownText(remaining));
            co_await platform::NextFrame{};
        }
        if (platform::Text* label = TimerText.get()) label->gameObject().SetActive(false);
    }
    Events.Invoke();
}

std::string countdownText(float remaining) {
    return std::to_string(std::lround(remaining));
}
