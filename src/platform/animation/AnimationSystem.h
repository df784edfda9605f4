#pragma once

#include "platform/animation/AnimatorController.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Animator;
class Engine;

// Per-engine animation service: advances enabled animators after Update (those that animate
// physics, in each physics step) in the order they were enabled, and shares loaded controllers.
class AnimationSystem {
public:
    explicit AnimationSystem(Engine& engine);
    ~AnimationSystem();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    void add(Animator& animator);
    void remove(Animator& animator);
    std::size_t animatorCount() const;

    AnimatorControllerLoad load(std::string_view path);

private:
    void advance(bool physicsStep);

    Engine& engine_;
    int frameSystem_ = 0;
    int physicsSystem_ = 0;
    std::vector<Animator*> animators_; // null slots while iterating, compacted afterwards
    bool iterating_ = false;
    bool holes_ = false;
    std::map<std::string, std::weak_ptr<const AnimatorController>, std::less<>> controllers_;
};

} // namespace platform
