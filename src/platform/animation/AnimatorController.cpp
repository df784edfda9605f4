#include "platform/animation/AnimatorController.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/core/Engine.h"

namespace platform {

int AnimatorController::findParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorControllerLayer::findState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int animatorStringToHash(std::string_view name) {
    // FNV-1a: stable across runs and platforms.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

AnimatorControllerLoad loadAnimatorController(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find("..") != std::string_view::npos)
        return {nullptr,
                {"animator controller path " + std::string(path) +
                 " must name a file inside the assets folder"}};
    return engine().service<AnimationSystem>().load(path);
}

void FieldCodec<std::shared_ptr<const AnimatorController>>::read(
    std::shared_ptr<const AnimatorController>& out, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    const std::string path = ctx.readAsset(j, "animator controller");
    if (path.empty()) return;
    auto load = loadAnimatorController(path);
    for (auto& e : load.errors)
        ctx.error(std::move(e));
    out = std::move(load.controller);
}

const char* parameterKindName(AnimatorControllerParameterType t) {
    switch (t) {
    case AnimatorControllerParameterType::Float:
        return "a float";
    case AnimatorControllerParameterType::Int:
        return "an int";
    case AnimatorControllerParameterType::Bool:
        return "a bool";
    case AnimatorControllerParameterType::Trigger:
        return "a trigger";
    }
    return "";
}

} // namespace platform
