#pragma once

#include "platform/animation/AnimatorController.h"
#include "platform/animation/HumanBodyBones.h"
#include "platform/core/Transform.h"

#include <array>
#include <string>
#include <vector>

namespace platform {

// The humanoid bones of one animator: transforms below its object, either found by the paths of
// a controller's bone map or created in a fixed T-pose layout (about 1.7 units tall, facing +z).
class HumanSkeleton {
public:
    // Finds or creates the bones below root; returns the map entries whose path was not found.
    std::vector<std::string> build(Transform& root, const std::vector<BoneMapping>& map);
    bool built() const { return built_; }
    Transform* bone(HumanBodyBones b) const;
    // Puts a bone back to the local pose it had when the skeleton was built.
    void restore(HumanBodyBones b) const;

private:
    struct Slot {
        Ref<Transform> transform;
        Vector3 restPosition;
        Quaternion restRotation;
    };
    std::array<Slot, kHumanBoneCount> slots_{};
    bool built_ = false;
};

} // namespace platform
