#include "interaction/StateIK.h"

#include "core/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace AS {
namespace {

void drive(platform::IKEffector& effector, platform::Transform* target, float weight, bool position,
           bool rotation) {
    effector.target = target;
    if (position) effector.positionWeight = weight;
    if (rotation) effector.rotationWeight = weight;
}

void pose(platform::HandPoser* poser, const platform::Ref<platform::Transform>& root, bool status) {
    if (!poser) return;
    poser->poseRoot = status ? root : platform::Ref<platform::Transform>();
    poser->setEnabled(status);
}

} // namespace

void StateIK::Awake() {
    DefaultPos = transform().position();
    DefaultRot = transform().rotation();
}

void StateIK::OnEnable() {
    if (!Manual) SetIk(true);
}

void StateIK::OnDisable() {
    if (!Manual) SetIk(false);
}

void StateIK::SetIk(bool status) {
    if (!m_lerp) m_lerp = getComponent<TransformPositionLerp>();
    if (IsPlayer && !Body)
        if (GameManager* gm = GameManager::Instance())
            if (platform::Animator* player = gm->Player.get())
                Body = player->gameObject().getComponentInChildren<platform::FullBodyBipedIK>(true);
    if (TransformPositionLerp* follower = m_lerp.get()) follower->StartLerp(status);
    const float weight = status ? 1.f : 0.f;
    platform::FullBodyBipedIK* body = Body.get();
    if ((LeftHand || RightHand) && !body)
        platform::logError("StateIK on \"" + gameObject().name() +
                           "\": hand targets are set but there is no Body; the hands stay as "
                           "animated. Set Body to the character's FullBodyBipedIK (or IsPlayer).");
    if (body && LeftHand)
        drive(body->leftHandEffector, LeftHand.get(), weight, EffectPostion, EffectRotation);
    if (body && RightHand)
        drive(body->rightHandEffector, RightHand.get(), weight, EffectPostion, EffectRotation);
    pose(RightHandPoser.get(), RightHandPoseTransfrom, status);
    pose(LeftHandPoser.get(), LeftHandPoseTransForm, status);
}

void StateIK::Reset() {
    SetIk(false);
    transform().setPositionAndRotation(DefaultPos, DefaultRot);
}

} // namespace AS
