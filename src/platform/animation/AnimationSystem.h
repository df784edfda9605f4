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
// Adding and removing an animator take constant time (amortised: the list is compacted once
// half of it is gaps).
class AnimationSystem {
public:
    explicit AnimationSystem(Engine& engine);
    ~AnimationSystem();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // Adding an animator that is in already, or removing one that is not, changes nothing.
    void add(Animator& animator);
    void remove(Animator& animator);
    std::size_t animatorCount() const { return count_; }

    AnimatorControllerLoad load(std::string_view path);

private:
    void advance(bool physicsStep);
    void compact();

    Engine& engine_;
    int frameSystem_ = 0;
    int physicsSystem_ = 0;
    // In the order enabled; a removed animator leaves a null gap. Each animator knows its index.
    std::vector<Animator*> animators_;
    std::size_t count_ = 0; // animators in the list
    bool iterating_ = false;
    std::map<std::string, std::weak_ptr<const AnimatorController>, std::less<>> controllers_;
};

} // namespace platform
