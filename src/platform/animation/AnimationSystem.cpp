#include "platform/animation/AnimationSystem.h"

#include "platform/animation/Animator.h"
#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"

#include <algorithm>

namespace platform {

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
    frameSystem_ = engine.addSystem(FramePhase::Animation, [this] { advance(false); });
    physicsSystem_ = engine.addSystem(FramePhase::PhysicsStep, [this] { advance(true); });
}

AnimationSystem::~AnimationSystem() {
    engine_.removeSystem(frameSystem_);
    engine_.removeSystem(physicsSystem_);
}

void AnimationSystem::add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
        animators_.push_back(&animator);
}

void AnimationSystem::remove(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    if (iterating_) {
        *it = nullptr;
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

std::size_t AnimationSystem::animatorCount() const {
    return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(),
                                                  [](Animator* a) { return a != nullptr; }));
}

void AnimationSystem::advance(bool physicsStep) {
    const TimeState& time = engine_.time();
    iterating_ = true;
    // Animators enabled during the pass start with the next one.
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        if (!a || (a->updateMode == AnimatorUpdateMode::AnimatePhysics) != physicsStep) continue;
        const float dt = a->updateMode == AnimatorUpdateMode::UnscaledTime ? time.unscaledDeltaTime
                                                                           : time.deltaTime;
        a->evaluate(dt);
    }
    iterating_ = false;
    if (holes_) {
        std::erase(animators_, nullptr);
        holes_ = false;
    }
}

AnimatorControllerLoad AnimationSystem::load(std::string_view path) {
    if (auto it = controllers_.find(path); it != controllers_.end())
        if (auto c = it->second.lock()) return {std::move(c), {}};
    AssetDatabase& db = engine_.assets();
    const auto file = db.pathOf(path);
    const auto doc = db.json(file);
    if (!doc.json) return {nullptr, {doc.error}};
    auto result =
        parseAnimatorController(*doc.json, std::string(path), AssetDatabase::display(file), &db);
    if (result.controller) controllers_[std::string(path)] = result.controller;
    return result;
}

} // namespace platform
