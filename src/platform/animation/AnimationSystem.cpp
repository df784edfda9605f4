#include "platform/animation/AnimationSystem.h"

#include "platform/animation/Animator.h"
#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"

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
    if (animator.systemSlot_ >= 0) return;
    animator.systemSlot_ = static_cast<int>(animators_.size());
    animators_.push_back(&animator);
    ++count_;
}

void AnimationSystem::remove(Animator& animator) {
    const int slot = animator.systemSlot_;
    if (slot < 0 || static_cast<std::size_t>(slot) >= animators_.size() ||
        animators_[slot] != &animator)
        return;
    animators_[slot] = nullptr;
    animator.systemSlot_ = -1;
    --count_;
    if (!iterating_ && count_ * 2 < animators_.size()) compact();
}

void AnimationSystem::compact() {
    std::size_t w = 0;
    for (Animator* a : animators_)
        if (a) {
            a->systemSlot_ = static_cast<int>(w);
            animators_[w++] = a;
        }
    animators_.resize(w);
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
    if (count_ * 2 < animators_.size()) compact();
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
