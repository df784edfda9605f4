#pragma once

#include "platform/core/FieldCodec.h"

#include <array>

namespace platform {

// The bones of the humanoid skeleton, numbered as scene data and gameplay code know them.
enum class HumanBodyBones {
    Hips = 0,
    LeftUpperLeg = 1,
    RightUpperLeg = 2,
    LeftLowerLeg = 3,
    RightLowerLeg = 4,
    LeftFoot = 5,
    RightFoot = 6,
    Spine = 7,
    Chest = 8,
    Neck = 9,
    Head = 10,
    LeftShoulder = 11,
    RightShoulder = 12,
    LeftUpperArm = 13,
    RightUpperArm = 14,
    LeftLowerArm = 15,
    RightLowerArm = 16,
    LeftHand = 17,
    RightHand = 18,
    LeftToes = 19,
    RightToes = 20,
    LastBone = 21,
};

inline constexpr int kHumanBoneCount = static_cast<int>(HumanBodyBones::LastBone);

constexpr std::array<EnumName<HumanBodyBones>, kHumanBoneCount> describe(HumanBodyBones) {
    using B = HumanBodyBones;
    return {{{"Hips", B::Hips},
             {"LeftUpperLeg", B::LeftUpperLeg},
             {"RightUpperLeg", B::RightUpperLeg},
             {"LeftLowerLeg", B::LeftLowerLeg},
             {"RightLowerLeg", B::RightLowerLeg},
             {"LeftFoot", B::LeftFoot},
             {"RightFoot", B::RightFoot},
             {"Spine", B::Spine},
             {"Chest", B::Chest},
             {"Neck", B::Neck},
             {"Head", B::Head},
             {"LeftShoulder", B::LeftShoulder},
             {"RightShoulder", B::RightShoulder},
             {"LeftUpperArm", B::LeftUpperArm},
             {"RightUpperArm", B::RightUpperArm},
             {"LeftLowerArm", B::LeftLowerArm},
             {"RightLowerArm", B::RightLowerArm},
             {"LeftHand", B::LeftHand},
             {"RightHand", B::RightHand},
             {"LeftToes", B::LeftToes},
             {"RightToes", B::RightToes}}};
}

// The IK goals of the animator's own limb solver.
enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

constexpr std::array<EnumName<AvatarIKGoal>, 4> describe(AvatarIKGoal) {
    using G = AvatarIKGoal;
    return {{{"LeftFoot", G::LeftFoot},
             {"RightFoot", G::RightFoot},
             {"LeftHand", G::LeftHand},
             {"RightHand", G::RightHand}}};
}

} // namespace platform
