#pragma once

// The per-animator playback state of a controller; used by the animator's own files.

#include "platform/animation/AnimatorController.h"
#include "platform/animation/AnimatorStateInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "platform/math/Vector3.h"

#include <memory>
#include <vector>

namespace platform {

class Animator;

struct PlayingState {
    int state = -1;
    double time = 0;      // normalized; loops count in the integer part
    double previous = 0;  // normalized time before the last step
    bool entered = false; // entered during the current step: no update hook yet
    // Exit points after this normalized time (at it too while `checked` is false) have not
    // been tested yet: the last test of the state's transitions, or where it started.
    double uncheckedFrom = 0;
    bool checked = false;

    static PlayingState starting(int state, double time, bool entered) {
        return {state, time, time, entered, time, false};
    }
};

struct LayerRequest {
    enum class Kind { None, Play, CrossFade };
    Kind kind = Kind::None;
    int state = 0;
    // Play: normalized start time, or -infinity to leave a state that already plays where it is;
    // CrossFade: seconds.
    float value = 0;
};

struct LayerPlayback {
    PlayingState current;
    PlayingState next; // state >= 0 while a transition plays
    float transitionDuration = 0;
    float transitionElapsed = 0;
    float weight = 1;
    bool started = false;
    LayerRequest request;
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours; // per state
    AnimatorStateInfo
        hookInfo; // what the behaviour hooks are shown; kept so names are not copied anew

    bool inTransition() const { return next.state >= 0; }
    float transitionWeight() const;
};

struct FiredEvent {
    int layer;
    int state;
    const AnimationEvent* event;
};

struct StepResult {
    Vector3 localDisplacement; // all layers blended by weight, in the object's local frame
    float yawDegrees = 0;
    std::vector<FiredEvent> events;
};

struct AnimatorRuntime {
    explicit AnimatorRuntime(std::shared_ptr<const AnimatorController> c);

    std::shared_ptr<const AnimatorController> controller;
    // Parameter values, indexed like the controller's parameters.
    std::vector<float> floats;
    std::vector<float> dampVelocities;
    std::vector<int> ints;
    std::vector<char> bools; // bools and triggers
    std::vector<LayerPlayback> layers;

    // Working storage of the animator's step, kept so that a step allocates nothing once warm.
    StepResult step;
    std::vector<Ref<Component>> callees; // the components a callback goes to
    Value eventArgument;
};

AnimatorStateInfo stateInfo(const AnimatorRuntime& rt, int layer, const PlayingState& s);
// Fills `info` in place (its strings keep their storage).
void fillStateInfo(AnimatorStateInfo& info, const AnimatorRuntime& rt, int layer,
                   const PlayingState& s);

// Advances every layer by dt seconds (playback speed applied): state requests, times, root
// motion blended over the layers by weight, the events that fall due, behaviour hooks and
// transitions; `out` is cleared first. Returns false when a hook
// destroyed the animator; nothing of it may be touched then.
bool stepStateMachines(Animator& animator, AnimatorRuntime& rt, float dt, StepResult& out);

} // namespace platform
