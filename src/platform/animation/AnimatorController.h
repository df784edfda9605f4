#pragma once

#include "platform/animation/StateMachineBehaviour.h"
#include "platform/core/FieldCodec.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AssetDatabase;

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

// "a float", "an int", "a bool", "a trigger", for messages.
const char* parameterKindName(AnimatorControllerParameterType t);

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false; // also the initial state of a trigger
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = 0; // index into the controller's parameters
    float threshold = 0;
};

struct AnimatorStateTransition {
    int destination = 0; // state index in the same layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;               // normalized time of the source state
    float duration = 0;               // seconds
    bool canTransitionToSelf = false; // any-state transitions only
};

struct AnimationEvent {
    float time = 0; // normalized time within one loop of the state
    std::string functionName;
    std::string stringParameter;
};

// One sample of a locomotion blend: the root velocity where the blend parameters have this value.
struct RootMotionBlendPoint {
    Vector2 position;
    Vector3 velocity;
    float angularVelocity = 0;
};

// The root's motion while a state plays, in the character's local space: a constant velocity, or
// one interpolated from blend points over one or two float parameters.
struct RootMotion {
    bool given = false; // the asset gives it; on a layer above the base only such states move
    Vector3 velocity;
    float angularVelocity = 0;        // degrees per second about the vertical axis
    std::vector<int> blendParameters; // none, one or two float parameter indices
    std::vector<RootMotionBlendPoint> points;
};

struct StateBehaviourPrototype {
    std::string typeName;
    std::unique_ptr<StateMachineBehaviour> instance;
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    int fullPathHash = 0;
    float length = 1; // seconds of one loop at speed 1
    bool loop = false;
    float speed = 1;
    RootMotion rootMotion;
    std::vector<AnimationEvent> events; // sorted by time
    std::vector<StateBehaviourPrototype> behaviours;
    std::vector<AnimatorStateTransition> transitions;
};

struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 1;
    bool ikPass = false;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;

    int findState(std::string_view stateName) const;
};

// A bone of the humanoid skeleton mapped to a transform path below the animator's object.
struct BoneMapping {
    int bone = 0; // HumanBodyBones value
    std::string path;
};

// A parsed animator controller asset; shared, read-only at run time.
class AnimatorController {
public:
    const std::string& path() const { return path_; }
    const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorControllerLayer>& layers() const { return layers_; }
    const std::vector<BoneMapping>& bones() const { return bones_; }
    int findParameter(std::string_view name) const;

private:
    friend class AnimatorControllerReader;
    std::string path_;
    std::vector<AnimatorControllerParameter> parameters_;
    std::vector<AnimatorControllerLayer> layers_;
    std::vector<BoneMapping> bones_;
};

struct AnimatorControllerLoad {
    std::shared_ptr<const AnimatorController> controller; // null when there are errors
    std::vector<std::string> errors;                      // "file:/pointer: message"
};

// Reads a controller document; `path` is the asset path it is known by, `display` the file name
// used in error messages; `assets` (may be null) checks asset references of behaviour fields.
AnimatorControllerLoad parseAnimatorController(const Json& doc, std::string path,
                                               std::string display, AssetDatabase* assets);
// Loads assets/<path> through the engine's asset database; controllers are shared per engine
// while in use.
AnimatorControllerLoad loadAnimatorController(std::string_view path);

// Hash of a state or layer name, as stored in AnimatorStateInfo.
int animatorStringToHash(std::string_view name);

// A controller field in scene data: { "asset": "animators/Player.animator.json" } or null.
template <> struct FieldCodec<std::shared_ptr<const AnimatorController>> {
    static void read(std::shared_ptr<const AnimatorController>& out, const Json& j,
                     ReadContext& ctx);
    static std::string print(const std::shared_ptr<const AnimatorController>& c) {
        return c ? c->path() : "None";
    }
};

} // namespace platform
