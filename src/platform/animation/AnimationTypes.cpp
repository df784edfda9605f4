#include "platform/animation/AnimationTypes.h"

#include "platform/animation/Animator.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/core/AssetDatabase.h"
#include "platform/core/TypeBuilder.h"

namespace platform {

void registerAnimationTypes() {
    registerType<Animator, Component>("Animator")
        .field("runtimeAnimatorController", &Animator::runtimeAnimatorController)
        .field("speed", &Animator::speed)
        .field("applyRootMotion", &Animator::applyRootMotion)
        .field("updateMode", &Animator::updateMode)
        .field("cullingMode", &Animator::cullingMode)
        .field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable)
        .method("SetTrigger", &Animator::SetTrigger)
        .method("ResetTrigger", &Animator::ResetTrigger)
        .method("Play", static_cast<void (Animator::*)(std::string_view)>(&Animator::Play))
        .property("currentState",
                  [](const Animator& a) { return a.GetCurrentAnimatorStateInfo(0).name; })
        .property("normalizedTime",
                  [](const Animator& a) { return a.GetCurrentAnimatorStateInfo(0).normalizedTime; })
        .property("isInTransition", [](const Animator& a) { return a.IsInTransition(0); })
        .property("deltaPosition", [](const Animator& a) { return a.deltaPosition(); });

    registerType<StateMachineBehaviour>("StateMachineBehaviour");

    registerAssetValidator(
        ".animator.json", [](AssetDatabase& db, const std::filesystem::path& file) {
            auto doc = db.json(file);
            if (!doc.json) return std::vector<std::string>{doc.error};
            const auto relative = file.lexically_relative(db.root()).generic_string();
            return parseAnimatorController(*doc.json, relative, AssetDatabase::display(file), &db)
                .errors;
        });
}

} // namespace platform
