#pragma once

// The destination track of cutscene timelines: clips that send a follower somewhere. Any game
// code may include it.
//
// The timeline kit has no custom tracks yet, so these classes carry the track's logic on their
// own, behind a small seam a timeline player drives: create the playables with a resolver of the
// clips' scene references (CreateTrackMixer), clear them when the timeline's graph starts
// (OnGraphStart), and on each evaluated frame hand the bound object and the time to
// ProcessFrame, or, when the player mixes the weights itself, call the mixer's ProcessFrame.
// Until then NavMeshAgentControlPlayback drives a track from scene data, following a director.

#include "navigation/AIController.h"
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/timeline/PlayableDirector.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A clip's playable state.
class NavMeshAgentControlBehaviour {
public:
    platform::Ref<platform::Transform> destination;
    bool destinationSet = false;
};

// Resolves a clip's scene reference (an exposed name) to an object when playables are created.
using ExposedResolver = std::function<platform::Object*(std::string_view)>;

// One clip of the track: its span and blends on the timeline, and where it sends the follower.
class NavMeshAgentControlClip {
public:
    float start = 0;   // seconds
    float end = 0;     // seconds; the clip covers [start, end)
    float easeIn = 0;  // seconds of rising weight after start
    float easeOut = 0; // seconds of falling weight before end
    std::string
        destination; // the exposed name of a transform (or an object, meaning its transform)
    NavMeshAgentControlBehaviour template_; // written "template" in data

    // A copy of the template whose destination is the resolved transform (empty when the name
    // resolves to nothing).
    NavMeshAgentControlBehaviour CreatePlayable(const ExposedResolver& resolve) const;
    // The clip's weight at time t: 0 outside, rising linearly over easeIn, falling over easeOut.
    float weightAt(double t) const;
};

// Applies the clips to the bound follower, once per evaluated frame.
class NavMeshAgentControlMixerBehaviour {
public:
    struct Input {
        float weight = 0;
        NavMeshAgentControlBehaviour* behaviour = nullptr;
    };
    // In input order: a clip weighing more than 0.5 whose destination is set and not yet handed
    // over sets the follower's target, once its navigation agent is on the mesh (else it tries
    // again next frame). Does nothing when the bound object is not a live AS.AIController.
    void ProcessFrame(platform::Object* playerData, std::span<const Input> inputs) const;
};

// A track whose bound object is a follower's AS.AIController.
class NavMeshAgentControlTrack {
public:
    std::vector<NavMeshAgentControlClip> clips;

    // Creates one playable per clip (in clip order) and the mixer for them.
    void CreateTrackMixer(const ExposedResolver& resolve);
    // The timeline's graph (re)starts: every clip may hand its destination over again.
    void OnGraphStart();
    // One evaluated frame at time t, weights from the clips' spans.
    void ProcessFrame(platform::Object* bound, double t);

    const std::vector<NavMeshAgentControlBehaviour>& playables() const { return playables_; }

private:
    NavMeshAgentControlMixerBehaviour mixer_;
    std::vector<NavMeshAgentControlBehaviour> playables_;
    std::vector<NavMeshAgentControlMixerBehaviour::Input> inputs_;
};

inline void reflect(platform::StructFields<NavMeshAgentControlBehaviour>& f) {
    f.field("destinationSet", &NavMeshAgentControlBehaviour::destinationSet);
}
inline void reflect(platform::StructFields<NavMeshAgentControlClip>& f) {
    f.field("start", &NavMeshAgentControlClip::start)
        .field("end", &NavMeshAgentControlClip::end)
        .field("easeIn", &NavMeshAgentControlClip::easeIn)
        .field("easeOut", &NavMeshAgentControlClip::easeOut)
        .field("destination", &NavMeshAgentControlClip::destination)
        .field("template", &NavMeshAgentControlClip::template_);
}

// A destination track played along with a PlayableDirector: each frame the director plays (read
// after the timeline phase, in LateUpdate) the clips are applied to `follower` at the director's
// time. A run starts when the director goes from paused to playing, or when its time went back
// (a Stop and Play between frames; with the Loop wrap mode that is the loop, the same run): the
// playables are created then, resolving each clip's destination by the director's bindings (its
// stream names), and every clip may hand its destination over once in the run.
class NavMeshAgentControlPlayback : public platform::Component {
public:
    platform::Ref<platform::PlayableDirector> director;
    platform::Ref<AS::AIController> follower; // the track's bound object
    std::vector<NavMeshAgentControlClip> clips;

    void LateUpdate() override;

private:
    NavMeshAgentControlTrack track_;
    bool playing_ = false;
    double lastTime_ = 0;
};

void registerNavMeshAgentControlTypes();
