#include "platform/ik/IkTypes.h"

#include "platform/core/TypeBuilder.h"
#include "platform/ik/FootGrounder.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/ik/HandPoser.h"
#include "platform/ik/LookAtIK.h"
#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace platform {

void LookAtIK::SetIKPositionWeight(float weight) {
    if (std::isfinite(weight)) IKPositionWeight = std::clamp(weight, 0.f, 1.f);
}

SolvedPose solveEffector(const IKEffector& effector, Vector3 animatedPosition,
                         Quaternion animatedRotation) {
    const Transform* target = effector.target.get();
    if (!target) return {animatedPosition, animatedRotation};
    const float wp = std::clamp(effector.positionWeight, 0.f, 1.f);
    const float wr = std::clamp(effector.rotationWeight, 0.f, 1.f);
    return {Vector3::lerp(animatedPosition, target->position(), wp),
            Quaternion::slerp(animatedRotation, target->rotation(), wr)};
}

void registerIkTypes() {
    registerType<FootGrounder, Component>("FootGrounder")
        .field("weight", &FootGrounder::weight)
        .method("setWeight", &FootGrounder::setWeight);
    registerType<LookAtIK, Component>("LookAtIK")
        .field("IKPositionWeight", &LookAtIK::IKPositionWeight)
        .field("target", &LookAtIK::target)
        .method("SetIKPositionWeight", &LookAtIK::SetIKPositionWeight);
    registerType<FullBodyBipedIK, Component>("FullBodyBipedIK")
        .field("leftHandEffector", &FullBodyBipedIK::leftHandEffector)
        .field("rightHandEffector", &FullBodyBipedIK::rightHandEffector);
    registerType<HandPoser, Component>("HandPoser")
        .field("poseRoot", &HandPoser::poseRoot)
        .field("weight", &HandPoser::weight);
}

} // namespace platform
