#pragma once

#include <string>
#include <string_view>

namespace platform {

// What a layer is playing: a snapshot, valid until the next animator step.
struct AnimatorStateInfo {
    std::string name; // empty when nothing plays
    std::string layerName;
    int shortNameHash = 0;
    int fullPathHash = 0;     // hash of "<layer>.<state>"
    float normalizedTime = 0; // loops count in the integer part
    float length = 0;         // seconds of one loop at speed 1
    float speed = 1;
    bool loop = false;

    // The short name ("Jump") or the full path ("Base Layer.Jump").
    bool IsName(std::string_view stateName) const {
        if (name.empty()) return false;
        if (stateName == name) return true;
        return stateName.size() == layerName.size() + 1 + name.size() &&
               stateName.substr(0, layerName.size()) == layerName &&
               stateName[layerName.size()] == '.' && stateName.substr(layerName.size() + 1) == name;
    }
};

} // namespace platform
