#include "character/CharacterAbility.h"

void CharacterAbility::Init(platform::Transform* transform, platform::Animator* animator,
                            platform::CharacterController* charactercontroller) {
    m_Transform = transform;
    m_Animator = animator;
    m_Controller = charactercontroller;
}

void CharacterAbility::Move() {}
