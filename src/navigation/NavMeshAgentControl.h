#pragma once

// The destination track of cutscene timelines: clips that send a follower somewhere. Any game
// code may include it.
//
// The timeline kit plays these as its custom track type "NavMeshAgentControl"
// (src/narrative/CutsceneTracks.cpp) through a small seam: create the playables with a resolver
// of the clips' scene references (CreateTrackMixer), clear them when the director starts playing
// (OnGraphStart), and on each evaluated frame hand the bound object and the time to
// ProcessFrame; a player that mixes the weights itself calls the mixer's ProcessFrame.

#include "navigation/AIController.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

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
