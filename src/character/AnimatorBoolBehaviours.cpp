#include "character/AnimatorBoolBehaviours.h"

#include "platform/animation/Animator.h"

void m_AnimatorSetBool::OnStateEnter(platform::Animator& animator,
                                     const platform::AnimatorStateInfo&, int) {
    animator.SetBool(BoolString, BoolEnterValue);
}

void m_AnimatorSetBool::OnStateUpdate(platform::Animator& animator,
                                      const platform::AnimatorStateInfo&, int) {
    animator.SetBool(BoolString, BoolUpdate);
}

void m_AnimatorSetBool::OnStateExit(platform::Animator& animator,
                                    const platform::AnimatorStateInfo&, int) {
    animator.SetBool(BoolString, BoolExitValue);
}

void m_AnimatorExitBool::OnStateExit(platform::Animator& animator,
                                     const platform::AnimatorStateInfo&, int) {
    animator.SetBool(BoolString, false);
}

void registerAnimatorBoolBehaviours() {
    platform::registerStateMachineBehaviour<m_AnimatorSetBool>("m_AnimatorSetBool")
        .field("BoolString", &m_AnimatorSetBool::BoolString)
        .field("BoolEnterValue", &m_AnimatorSetBool::BoolEnterValue)
        .field("BoolUpdate", &m_AnimatorSetBool::BoolUpdate)
        .field("BoolExitValue", &m_AnimatorSetBool::BoolExitValue);
    platform::registerStateMachineBehaviour<m_AnimatorExitBool>("m_AnimatorExitBool")
        .field("BoolString", &m_AnimatorExitBool::BoolString);
}
