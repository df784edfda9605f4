#pragma once

// The timeline player: plays a timeline asset on its object, with the asset's outputs bound to
// scene objects by stream name. Include from game code.
//
// A playing director advances by the scaled frame time in the timeline phase of the frame (after
// tasks, before animation), so what its tracks set is animated, followed by LateUpdate and framed
// by the camera brain in the same frame. Per frame it costs one pass over its tracks.

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Object.h"
#include "platform/core/SceneEvent.h"
#include "platform/timeline/TimelineAsset.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class CustomTrack;
class VirtualCameraBase;

// What happens when the time reaches the duration.
enum class DirectorWrapMode {
    Hold, // stay on the last frame, still playing
    Loop, // start again from 0
    None, // stop (activation tracks apply their post-playback state)
};
constexpr std::array<EnumName<DirectorWrapMode>, 3> describe(DirectorWrapMode) {
    return {{{"Hold", DirectorWrapMode::Hold},
             {"Loop", DirectorWrapMode::Loop},
             {"None", DirectorWrapMode::None}}};
}

enum class PlayState { Paused, Playing };
constexpr std::array<EnumName<PlayState>, 2> describe(PlayState) {
    return {{{"Paused", PlayState::Paused}, {"Playing", PlayState::Playing}}};
}

// An output's binding: the object (or component) the tracks of that stream name drive.
struct TimelineBinding {
    std::string streamName;
    Ref<Object> value;
};
inline void reflect(StructFields<TimelineBinding>& f) {
    f.field("streamName", &TimelineBinding::streamName).field("value", &TimelineBinding::value);
}
// What a marker of that name fires.
struct TimelineSignal {
    std::string name;
    SceneEvent reaction;
};
inline void reflect(StructFields<TimelineSignal>& f) {
    f.field("name", &TimelineSignal::name).field("reaction", &TimelineSignal::reaction);
}

class PlayableDirector : public Component {
public:
    std::shared_ptr<const TimelineAsset> playableAsset;
    DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
    bool playOnAwake = false; // play each time the director is enabled
    std::vector<TimelineBinding> m_SceneBindings;
    std::vector<TimelineSignal> m_Signals;

    // From the start; evaluates time 0 at once. Without an asset it does nothing.
    void Play();
    // Stops: camera shots give their cameras back, activation tracks apply their post-playback
    // state, the time returns to 0.
    void Stop();
    void Pause();
    void Resume();
    PlayState state() const { return state_; }

    double time() const { return time_; }
    // Jumps (clamped to [0, duration]); markers passed over do not fire. Takes effect at the next
    // evaluation.
    void setTime(double t);
    void SetTime(float seconds) { setTime(seconds); } // for scene events and scenarios
    double duration() const { return playableAsset ? playableAsset->duration : 0; }

    // The stream names of the asset's tracks, in track order (the outputs to bind).
    std::vector<std::string> outputs() const;
    Object* GetGenericBinding(std::string_view streamName) const;
    // Binds every track of that stream name; a null object clears the binding.
    void SetGenericBinding(std::string_view streamName, Object* value);

    // Advances by dt seconds and evaluates (the frame's work; tests may call it).
    void advance(double dt);
    // Applies the tracks at the current time without moving it.
    void Evaluate();

    void OnEnable() override;
    void OnDisable() override;

private:
    struct TrackState {
        int clip = -1;               // the clip applied last (-1: none)
        Ref<VirtualCameraBase> shot; // CameraShot: the camera raised for the clip
        int savedPriority = 0;
        bool savedActive = false;
        std::shared_ptr<CustomTrack> custom; // Custom: created when playing starts
    };
    void resetTracks();
    void evaluateAt(double t, double previous);
    void applyTrack(std::size_t index, float t);
    void endShot(TrackState& s);
    void fireMarkers(double from, double to);
    void finish();

    PlayState state_ = PlayState::Paused;
    double time_ = 0;
    double evaluated_ = -1; // markers after this time and up to the next one fire
    bool joined_ = false;
    std::vector<TrackState> tracks_;
};

void registerTimelineTypes();

} // namespace platform
