#pragma once

#include "platform/animation/StateMachineBehaviour.h"

#include <string>

// State behaviours that raise named animator bools while a state plays ("Interacting",
// "Jumping", ...), which the character motor reads.
class m_AnimatorSetBool : public platform::StateMachineBehaviour {
public:
    std::string BoolString = "StickToGround";
    bool BoolEnterValue = false;
    bool BoolUpdate = false;
    bool BoolExitValue = false;

    void OnStateEnter(platform::Animator& animator, const platform::AnimatorStateInfo&,
                      int) override;
    void OnStateUpdate(platform::Animator& animator, const platform::AnimatorStateInfo&,
                       int) override;
    void OnStateExit(platform::Animator& animator, const platform::AnimatorStateInfo&,
                     int) override;
};

class m_AnimatorExitBool : public platform::StateMachineBehaviour {
public:
    std::string BoolString;

    void OnStateExit(platform::Animator& animator, const platform::AnimatorStateInfo&,
                     int) override;
};

void registerAnimatorBoolBehaviours();
