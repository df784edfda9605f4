#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"

// A settings asset for one thing a character can do; the character hands it its parts once and
// then asks it to move.
class CharacterAbility : public platform::Object {
public:
    virtual void Init(platform::Transform* transform, platform::Animator* animator,
                      platform::CharacterController* charactercontroller);
    virtual void Move();

protected:
    platform::Ref<platform::Transform> m_Transform;
    platform::Ref<platform::Animator> m_Animator;
    platform::Ref<platform::CharacterController> m_Controller;
};
