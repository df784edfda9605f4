#pragma once

// The follower: a non-player character that walks after a target over the navigation mesh,
// moved by the same motor as the player. Any game code may include it.

#include "character/CharacterController.h"
#include "platform/core/Component.h"
#include "platform/core/Task.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"

namespace AS {

// The agent (on a descendant object, made a direct child on first activation) plans and
// supplies a velocity; each physics step the follower pins the agent onto itself (warping it
// when more than 0.5 away) and hands that velocity to the motor. The agent moves its own
// transform but never turns it: the motor turns the character.
class AIController : public platform::Component {
public:
    platform::Ref<platform::Transform> target; // empty: stand still
    float StoppingDistance = 2;

    platform::NavMeshAgent* agent() const { return agent_.get(); }
    CharacterController* character() const { return character_.get(); }

    void SetTarget(platform::Transform* newTarget);
    // target = the game manager's player animator's transform (unchanged without either).
    void SetTargetPlayer();
    // Arrived: no path pending, within the stopping distance, at rest or without a path, and the
    // path complete. A partial path never arrives.
    bool ReachDestination() const;
    // The horizontal unit direction at a yaw angle, the follower's own yaw added unless global.
    platform::Vector3 DirFromAngel(float angleInDegrees, bool angleIsGlobal) const;

    void Start() override;
    void FixedUpdate() override;

private:
    platform::Task waitForPlayer();

    platform::Ref<platform::NavMeshAgent> agent_;
    platform::Ref<CharacterController> character_;
};

void registerAIControllerTypes();

} // namespace AS
