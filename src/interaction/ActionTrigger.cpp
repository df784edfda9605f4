#include "interaction/ActionTrigger.h"

#include "core/GameManager.h"
#include "interaction/HumanoidBehavior.h"
#include "interaction/StateIK.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

namespace AS {

HumanoidBehavior* ActionTrigger::behavior() {
    if (IsPlayer && !Behavior)
        if (GameManager* gm = GameManager::Instance())
            if (platform::Animator* player = gm->Player.get())
                Behavior = player->getComponent<HumanoidBehavior>();
    return Behavior.get();
}

void ActionTrigger::SetAction() {
    PositionSet = false;
    timer = 0;
    HumanoidBehavior* character = behavior();
    if (!character) {
        platform::logError("ActionTrigger on \"" + gameObject().name() +
                           "\": no character to play \"" + ActionToPerform +
                           "\"; set Behavior, or for a player action give the game "
                           "manager's player an AS.HumanoidBehavior");
        return;
    }
    character->SetAction(ActionToPerform, this);
    if (AnimationEvents) character->AnimationTriggers = AnimationEvents;
    if (StateIK* ik = Ik.get()) ik->SetIk(true);
    if (TeleportPosition) AddUpdate();
    OnActionStart.Invoke();
}

void ActionTrigger::StopAction() {
    if (HumanoidBehavior* character = behavior()) character->StopAction();
    if (StateIK* ik = Ik.get()) ik->SetIk(false);
    OnActionStop.Invoke();
}

void ActionTrigger::AddUpdate() {
    AddToTickList(*this);
}

void ActionTrigger::RemoveUpdate() {
    RemoveFromTickList(*this);
}

void ActionTrigger::OnDisable() {
    RemoveUpdate();
}

void ActionTrigger::TickUpdate() {
    if (PositionSet) return;
    HumanoidBehavior* character = Behavior.get();
    const platform::Transform* place = TeleportPosition.get();
    if (!character || !place) {
        PositionSet = true;
        RemoveUpdate();
        return;
    }
    platform::Transform& body = character->transform();
    const float dt = platform::Time::deltaTime();
    if (!Lerp) {
        body.setPositionAndRotation(place->position(), place->rotation());
        timer += dt;
        if (timer >= PositionSetTimer) {
            PositionSet = true;
            RemoveUpdate();
        }
        return;
    }
    const float f = platform::Mathf::clamp01(dt * LerpSpeed);
    body.setPositionAndRotation(platform::Vector3::lerp(body.position(), place->position(), f),
                                platform::Quaternion::slerp(body.rotation(), place->rotation(), f));
    timer += dt;
    if (timer >= PositionLerpTimer) {
        PositionSet = true;
        RemoveUpdate();
    }
}

} // namespace AS
