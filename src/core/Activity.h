#pragma once

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Task.h"
#include "platform/core/Transform.h"

namespace AS {

class UIManager;

// One level's content. Its scene object switches itself off on creation; being switched on later
// (by the activity manager) starts it: the player is placed, the start is reported and, after
// OnInitDelayTimer seconds, OnInit fires.
class Activity : public platform::Component {
public:
    platform::Ref<platform::Transform> PlayerInitPosition;
    float OnInitDelayTimer = 0; // seconds of scaled time before OnInit
    platform::SceneEvent OnInit;
    platform::SceneEvent OnComplete;
    platform::SceneEvent OnFailed;
    platform::Ref<UIManager> UI;

    void Awake() override;
    void OnEnable() override;

    void Init();
    // Another start event after the delay, without placing the player again.
    void OnActivityInit();
    void ActivityComplete(float delay);
    void ActivityComplete();
    void ActivityFailed();

private:
    platform::Task startEvent();
    platform::Task completeAfter(float delay);
};

} // namespace AS
