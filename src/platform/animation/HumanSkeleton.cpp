#include "platform/animation/HumanSkeleton.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace platform {
namespace {

struct BoneLayout {
    HumanBodyBones bone;
    HumanBodyBones parent; // LastBone: the animator's own transform
    Vector3 localPosition;
};

// Parents come before their children.
constexpr BoneLayout kLayout[] = {
    {HumanBodyBones::Hips, HumanBodyBones::LastBone, {0, 0.95f, 0}},
    {HumanBodyBones::Spine, HumanBodyBones::Hips, {0, 0.1f, 0}},
    {HumanBodyBones::Chest, HumanBodyBones::Spine, {0, 0.2f, 0}},
    {HumanBodyBones::Neck, HumanBodyBones::Chest, {0, 0.2f, 0}},
    {HumanBodyBones::Head, HumanBodyBones::Neck, {0, 0.1f, 0}},
    {HumanBodyBones::LeftShoulder, HumanBodyBones::Chest, {-0.05f, 0.15f, 0}},
    {HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftShoulder, {-0.12f, 0, 0}},
    {HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftUpperArm, {-0.28f, 0, 0}},
    {HumanBodyBones::LeftHand, HumanBodyBones::LeftLowerArm, {-0.25f, 0, 0}},
    {HumanBodyBones::RightShoulder, HumanBodyBones::Chest, {0.05f, 0.15f, 0}},
    {HumanBodyBones::RightUpperArm, HumanBodyBones::RightShoulder, {0.12f, 0, 0}},
    {HumanBodyBones::RightLowerArm, HumanBodyBones::RightUpperArm, {0.28f, 0, 0}},
    {HumanBodyBones::RightHand, HumanBodyBones::RightLowerArm, {0.25f, 0, 0}},
    {HumanBodyBones::LeftUpperLeg, HumanBodyBones::Hips, {-0.1f, -0.05f, 0}},
    {HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftUpperLeg, {0, -0.42f, 0}},
    {HumanBodyBones::LeftFoot, HumanBodyBones::LeftLowerLeg, {0, -0.42f, 0}},
    {HumanBodyBones::LeftToes, HumanBodyBones::LeftFoot, {0, -0.06f, 0.12f}},
    {HumanBodyBones::RightUpperLeg, HumanBodyBones::Hips, {0.1f, -0.05f, 0}},
    {HumanBodyBones::RightLowerLeg, HumanBodyBones::RightUpperLeg, {0, -0.42f, 0}},
    {HumanBodyBones::RightFoot, HumanBodyBones::RightLowerLeg, {0, -0.42f, 0}},
    {HumanBodyBones::RightToes, HumanBodyBones::RightFoot, {0, -0.06f, 0.12f}},
};

int index(HumanBodyBones b) {
    return static_cast<int>(b);
}

} // namespace

std::vector<std::string> HumanSkeleton::build(Transform& root,
                                              const std::vector<BoneMapping>& map) {
    std::vector<std::string> missing;
    built_ = true;
    if (!map.empty()) {
        for (const auto& m : map) {
            Transform* t = root.find(m.path);
            if (!t)
                missing.push_back(m.path);
            else
                slots_[m.bone].transform = t;
        }
    } else {
        // Bones left by an earlier build (or copied with the object) are reused by name.
        for (const auto& l : kLayout) {
            Transform* parent = l.parent == HumanBodyBones::LastBone
                                    ? &root
                                    : slots_[index(l.parent)].transform.get();
            if (!parent) continue;
            const std::string name(enumName(l.bone));
            Transform* t = parent->find(name);
            if (!t) {
                GameObject& go = createGameObjectIn(*root.gameObject().scene(), name);
                go.setLayer(root.gameObject().layer());
                t = &go.transform();
                t->setParent(parent, false);
                t->setLocalPosition(l.localPosition);
            }
            slots_[index(l.bone)].transform = t;
        }
    }
    for (auto& s : slots_)
        if (Transform* t = s.transform.get()) {
            s.restPosition = t->localPosition();
            s.restRotation = t->localRotation();
        }
    return missing;
}

Transform* HumanSkeleton::bone(HumanBodyBones b) const {
    const int i = index(b);
    return i >= 0 && i < kHumanBoneCount ? slots_[i].transform.get() : nullptr;
}

void HumanSkeleton::restore(HumanBodyBones b) const {
    const Slot& s = slots_[index(b)];
    if (Transform* t = s.transform.get()) {
        t->setLocalPosition(s.restPosition);
        t->setLocalRotation(s.restRotation);
    }
}

} // namespace platform
