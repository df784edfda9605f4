/*
 * Makes a character follow a target by letting a NavMeshAgent plan the way and a
 * CharacterController do the walking. Start finds both, sets up the agent and starts a coroutine
 * that targets the player once a GameManager exists. From then on FixedUpdate does the work,
 * reading target afresh each step, so SetTarget or a cutscene clip can redirect the follower at
 * any time by changing that one field.
 */
#include "navigation/AIController.h"

#include "core/GameManager.h"
#include "platform/core/Find.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/Click.h"

#include <cmath>

namespace AS {

using platform::Vector3;

namespace {

constexpr float kPinDistance = 0.5f;      // farther apart, the agent is warped onto the follower
constexpr float kDegToRad = 0.017453292f; // the factor the scene tools were written against

} // namespace

void AIController::Start() {
    platform::NavMeshAgent* found =
        gameObject().getComponentInChildren<platform::NavMeshAgent>(true);
    agent_ = found;
    character_ = gameObject().getComponent<CharacterController>();
    // A missing part is logged but does not disable the component; FixedUpdate copes with each
    // case.
    if (!found)
        platform::logError(
            "AS.AIController on " + platform::pathOf(gameObject()) +
            ": needs a NavMeshAgent on a descendant object; the follower stands still");
    if (!character_)
        platform::logError("AS.AIController on " + platform::pathOf(gameObject()) +
                           ": needs an AS.CharacterController on the same object; the follower "
                           "will not move");
    if (found) {
        found->setEnabled(true);
        found->transform().setParent(&transform(), true);
        found->updatePosition = true;
        found->updateRotation = false;
    }
    StartCoroutine(waitForPlayer());
}

// Waits for the manager only. If it has no Player at that moment, target stays as it was and is
// not tried again; otherwise the player replaces a target set earlier.
platform::Task AIController::waitForPlayer() {
    while (!GameManager::Instance())
        co_await platform::NextFrame{};
    SetTargetPlayer();
}

void AIController::SetTarget(platform::Transform* newTarget) {
    target = newTarget;
}

void AIController::SetTargetPlayer() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->Player) return;
    target = &gm->Player->transform();
}

bool AIController::ReachDestination() const {
    const platform::NavMeshAgent* a = agent_.get();
    if (!a) return false;
    // While a path is still being computed, the remaining distance says nothing about the new
    // goal, so this check comes first.
    if (a->pathPending()) return false;
    if (a->remainingDistance() > a->stoppingDistance) return false;
    // Being close is not enough while still moving: with a stopping distance of 2 and 1.8 left, a
    // follower with a path arrives only once its velocity is zero.
    if (a->hasPath() && a->velocity().sqrMagnitude() != 0) return false;
    return a->pathStatus() == platform::NavMeshPathStatus::PathComplete;
}

// Yaw 0 is +Z and yaw 90 is +X. A follower turned to 90 that asks for local angle 0 therefore gets
// about (1, 0, 0).
Vector3 AIController::DirFromAngel(float angleInDegrees, bool angleIsGlobal) const {
    if (!angleIsGlobal) angleInDegrees += transform().eulerAngles().y;
    const float a = angleInDegrees * kDegToRad;
    return Vector3(std::sin(a), 0, std::cos(a));
}

// Once there is a motor, each way out of this method calls Move exactly once, with zero when the
// follower should stand.
void AIController::FixedUpdate() {
    CharacterController* motor = character_.get();
    platform::NavMeshAgent* a = agent_.get();
    if (!motor) return;
    if (!a) {
        motor->Move(Vector3::zero, false);
        return;
    }
    const Vector3 here = transform().position();
    // At 0.3 apart the agent is simply placed on the follower; at 0.8 it is warped.
    if (Vector3::distance(here, a->transform().position()) > kPinDistance)
        a->warp(here);
    else
        a->transform().setPosition(here);

    platform::Transform* goal = target.get();
    if (!goal) {
        motor->Move(Vector3::zero, false);
        return;
    }
    a->isStopped = false;
    // Sent every step because the goal may be moving. The stopping distance has to be copied
    // before ReachDestination, which compares against the agent's value.
    a->setDestination(goal->position());
    a->stoppingDistance = StoppingDistance;
    motor->Move(ReachDestination() ? Vector3::zero : a->velocity(), false);
}

// ReachDestination is a method in C++ but a property here, worked out again on each read.
void registerAIControllerTypes() {
    platform::registerType<AIController, platform::Component>("AS.AIController")
        .field("target", &AIController::target)
        .field("StoppingDistance", &AIController::StoppingDistance)
        .method("SetTarget", &AIController::SetTarget)
        .method("SetTargetPlayer", &AIController::SetTargetPlayer)
        .property("ReachDestination", [](const AIController& c) { return c.ReachDestination(); })
        .property(
            "agent",
            [](const AIController& c) { return platform::Ref<platform::NavMeshAgent>(c.agent()); })
        .property("character", [](const AIController& c) {
            return platform::Ref<CharacterController>(c.character());
        });
}

} // namespace AS
