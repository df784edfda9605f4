#pragma once

// A scripted action at a marked place: which character plays which animator state, where it
// stands meanwhile (snapped for PositionSetTimer seconds or glided for PositionLerpTimer), which
// hand IK is on, and the scene events at start and stop. Joins the tick list only while placing.
// Game code.

#include "core/IUpdateOptimizer.h"
#include "interaction/AnimationEventTriggers.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Transform.h"

#include <string>

namespace AS {

class HumanoidBehavior;
class StateIK;

class ActionTrigger : public platform::Component, public IUpdateOptimizer {
public:
    bool IsPlayer = false;
    std::string ActionToPerform = "None";
    platform::Ref<HumanoidBehavior> Behavior;
    platform::Ref<AnimationEventTriggers> AnimationEvents;
    platform::Ref<platform::Transform> TeleportPosition;
    bool Lerp = false;
    float LerpSpeed = 2;
    platform::Ref<StateIK> Ik;
    platform::SceneEvent OnActionStart;
    platform::SceneEvent OnActionStop;
    float PositionSetTimer = 0.5f;
    float PositionLerpTimer = 2;
    bool PositionSet = false;
    float timer = 0;

    // Restarts placing from zero. A trigger without a character (no Behavior, and for a player
    // action no player with a HumanoidBehavior) logs what to set and does nothing.
    void SetAction();
    // Placing that is still running goes on until its timer ends.
    void StopAction();
    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;
    void OnDisable() override;

private:
    HumanoidBehavior* behavior();
};

} // namespace AS
