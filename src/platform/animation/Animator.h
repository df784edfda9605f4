#pragma once

#include "platform/animation/AnimatorController.h"
#include "platform/animation/AnimatorStateInfo.h"
#include "platform/animation/HumanBodyBones.h"
#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <array>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace platform {

struct AnimatorRuntime;
struct StepResult;
class HumanSkeleton;

enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };
constexpr std::array<EnumName<AnimatorUpdateMode>, 3> describe(AnimatorUpdateMode) {
    return {{{"Normal", AnimatorUpdateMode::Normal},
             {"AnimatePhysics", AnimatorUpdateMode::AnimatePhysics},
             {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}}};
}

// Accepted for scene data; headless runs always animate.
enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };
constexpr std::array<EnumName<AnimatorCullingMode>, 3> describe(AnimatorCullingMode) {
    return {{{"AlwaysAnimate", AnimatorCullingMode::AlwaysAnimate},
             {"CullUpdateTransforms", AnimatorCullingMode::CullUpdateTransforms},
             {"CullCompletely", AnimatorCullingMode::CullCompletely}}};
}

// Plays a controller asset on its object: parameters, per-layer state machines with
// transitions, state behaviours, animation events, root motion, the IK pass and a humanoid
// skeleton. Advanced by the engine after Update (or in the physics step with AnimatePhysics).
// Once warm, a step allocates nothing of its own (callbacks may).
class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    // None: the animator drives nothing. Assigning another controller restarts every layer in
    // its default state with the controller's default parameter values.
    std::shared_ptr<const AnimatorController> runtimeAnimatorController;
    float speed = 1;
    bool applyRootMotion = true;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    // Off: switching the object off and on again starts the controller afresh.
    bool keepAnimatorStateOnDisable = false;

    // Parameters. An unknown name or a parameter of another kind is reported once per name.
    void SetFloat(std::string_view name, float value);
    // Moves the parameter towards value as a critically damped spring (the velocity is kept
    // per parameter), for code that calls it once per frame with its frame time.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // Stays set until a transition consumes it or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // State changes take effect at the next animator step. layer -1: the first layer that has a
    // state of that name. Without a normalized time a state that already plays (or that a blend
    // is heading to) goes on where it is, without exit or enter hooks, and only a blend in
    // progress ends; another state starts from its beginning. With a time the state starts
    // there, also when it plays already (exit, then enter): Play(state, layer, 0) restarts it.
    static constexpr float kWhereItIs = -std::numeric_limits<float>::infinity();
    void Play(std::string_view stateName) { Play(stateName, -1); }
    void Play(std::string_view stateName, int layer, float normalizedTime = kWhereItIs);
    // Blends into the state over `seconds`, starting it from its beginning (also when it is
    // already playing). Asking again for the state a transition is already heading to does not
    // restart that transition.
    void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const; // empty unless in transition
    bool IsInTransition(int layer) const;
    int layerCount() const;
    // How much a layer above the base covers the layers below it: root motion blends by it
    // (see docs/animation.md), and a layer at 0 fires no events. The base layer always counts
    // fully, whatever its weight says. Clamped to [0, 1].
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // Root motion of the last step, in world space.
    Vector3 deltaPosition() const { return deltaPosition_; }
    Quaternion deltaRotation() const { return deltaRotation_; }

    // IK goals, read by the IK pass after OnAnimatorIK; they keep their values until changed.
    void SetIKPosition(AvatarIKGoal goal, Vector3 position);
    void SetIKRotation(AvatarIKGoal goal, Quaternion rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    Quaternion GetIKRotation(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    void SetLookAtPosition(Vector3 position);
    void SetLookAtWeight(float weight);

    // A bone of the humanoid skeleton (built on first use), or null when the controller's bone
    // map leaves it out.
    Transform* GetBoneTransform(HumanBodyBones bone);

    // One animator step of deltaTime seconds (before playback speed). The engine calls it each
    // frame; code that drives an animator by hand may call it too.
    void evaluate(float deltaTime);

    static int StringToHash(std::string_view name) { return animatorStringToHash(name); }

    void OnEnable() override;
    void OnDisable() override;

private:
    struct IKGoalState {
        Vector3 position;
        Quaternion rotation;
        float positionWeight = 0;
        float rotationWeight = 0;
        bool applied = false;
    };

    AnimatorRuntime* runtime() const; // binds the assigned controller when it changed
    enum class ParamKind { Float, Int, Bool, Trigger };
    int parameterIndex(std::string_view name, ParamKind kind) const;
    int resolveLayer(std::string_view stateName, int layer, int& state, const char* caller) const;
    bool validLayer(int layer, const char* caller) const;
    void warnOnce(const std::string& text) const;
    bool deliverEvents(AnimatorRuntime& rt);
    bool moveRoot(AnimatorRuntime& rt);
    bool runIKPass(AnimatorRuntime& rt);
    void applyIK();
    HumanSkeleton& skeleton();

    mutable std::unique_ptr<AnimatorRuntime> runtime_;
    mutable std::set<std::string> warned_;
    std::unique_ptr<HumanSkeleton> skeleton_;
    std::array<IKGoalState, 4> ik_{};
    Vector3 lookAtPosition_;
    float lookAtWeight_ = 0;
    bool lookAtApplied_ = false;
    Vector3 deltaPosition_;
    Quaternion deltaRotation_;
    bool stepping_ = false;
    bool enabledBefore_ = false;
    friend class AnimationSystem;
    int systemSlot_ = -1; // index in the animation system's list while it is in it
};

} // namespace platform
