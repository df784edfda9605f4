#include "interaction/LookAtIKHandler.h"

#include "core/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

namespace AS {
namespace {

constexpr float kRunningSpeed = 1; // units per second above which the character never looks
constexpr float kFadeRate = 2;     // weight per second: a full fade in half a second

} // namespace

void LookAtIKHandler::Start() {
    LIK = getComponent<platform::LookAtIK>();
    if (GameManager* gm = GameManager::Instance())
        if (platform::Animator* player = gm->Player.get())
            m_RigidBody = player->getComponent<platform::Rigidbody>();
}

void LookAtIKHandler::AddUpdate() {
    AddToTickList(*this);
}

void LookAtIKHandler::RemoveUpdate() {
    RemoveFromTickList(*this);
}

void LookAtIKHandler::Handler() {
    const platform::Transform* cam = camera.get();
    if (!cam) return;
    const platform::Vector3 toCamera = (cam->position() - transform().position()).normalized();
    const float angle = platform::Vector3::angle(transform().forward(), toCamera);
    look = angle >= viewAngle * 0.5f;
    float target = BoolToFloat(look, 1, 0);
    if (const platform::Rigidbody* body = m_RigidBody.get();
        body && body->velocity().magnitude() > kRunningSpeed) {
        look = false;
        target = 0;
    }
    w = platform::Mathf::moveTowards(w, target, kFadeRate * platform::Time::deltaTime());
    if (platform::LookAtIK* ik = LIK.get()) ik->SetIKPositionWeight(w);
}

} // namespace AS

void IKControl::OnAnimatorIK(int /*layer*/) {
    platform::Animator* a = animator.get();
    if (!a) return;
    auto pin = [a](platform::AvatarIKGoal goal, bool active,
                   const platform::Ref<platform::Transform>& obj) {
        const platform::Transform* t = obj.get();
        if (active && t) {
            a->SetIKPositionWeight(goal, 1);
            a->SetIKRotationWeight(goal, 1);
            a->SetIKPosition(goal, t->position());
            a->SetIKRotation(goal, t->rotation());
        } else {
            a->SetIKPositionWeight(goal, 0);
            a->SetIKRotationWeight(goal, 0);
        }
    };
    pin(platform::AvatarIKGoal::RightHand, ikActiveright, rightHandObj);
    pin(platform::AvatarIKGoal::LeftHand, ikActiveleft, lefttHandObj);
}
