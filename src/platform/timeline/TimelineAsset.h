#pragma once

// Timeline assets (assets/timelines/<name>.timeline.json, schema in docs/timeline.md): a duration
// and tracks, each with the stream name its output is bound by and its clips, keys or markers.
// Include from game code that reads assets; players use PlayableDirector.h.

#include "platform/core/FieldCodec.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AssetDatabase;
class CustomTrack;

enum class TrackKind {
    Activation, // the bound object is active while a clip covers the time
    Transform,  // the bound object's world pose follows the keys
    Animation,  // each clip plays an animator state on the bound animator
    CameraShot, // each clip shows a virtual camera (a binding by its stream name) on the bound
                // brain
    Marker,     // each marker fires the player's signal of that name
    Custom,     // a track type registered from outside the kit (CustomTrack.h), with its "data"
};
constexpr std::array<EnumName<TrackKind>, 6> describe(TrackKind) {
    return {{{"Activation", TrackKind::Activation},
             {"Transform", TrackKind::Transform},
             {"Animation", TrackKind::Animation},
             {"CameraShot", TrackKind::CameraShot},
             {"Marker", TrackKind::Marker},
             {"Custom", TrackKind::Custom}}};
}

// A custom track's data, kept as written and read by its track type.
struct RawJson {
    Json value;
};
template <> struct FieldCodec<RawJson> {
    static void read(RawJson& out, const Json& j, ReadContext&) { out.value = j; }
    static std::string print(const RawJson& r) { return r.value.dump(); }
};

// What an activation track leaves when the player stops (at its end or by Stop).
enum class PostPlayback { LeaveAsIs, Active, Inactive };
constexpr std::array<EnumName<PostPlayback>, 3> describe(PostPlayback) {
    return {{{"LeaveAsIs", PostPlayback::LeaveAsIs},
             {"Active", PostPlayback::Active},
             {"Inactive", PostPlayback::Inactive}}};
}

// A span [start, end) of the timeline, in seconds.
struct TimelineClip {
    float start = 0;
    float end = 0;
    std::string state;  // Animation: the animator state to play
    float blend = 0;    // Animation: cross-fade seconds into the state; 0 plays it at once
    std::string camera; // CameraShot: the stream name whose binding is the virtual camera
};
struct TransformKey {
    float time = 0;
    Vector3 position;
    Quaternion rotation;
};
struct TimelineMarker {
    float time = 0;
    std::string name;
};
struct TimelineTrack {
    TrackKind kind = TrackKind::Activation;
    std::string streamName;
    std::vector<TimelineClip> clips;
    std::vector<TransformKey> keys; // sorted by time
    std::vector<TimelineMarker> markers;
    PostPlayback postPlayback = PostPlayback::LeaveAsIs;
    std::string type; // Custom: the registered track type
    RawJson data;     // Custom: what that type reads
};
struct TimelineAsset {
    float duration = 0; // seconds, greater than 0
    std::vector<TimelineTrack> tracks;
    std::string path; // the asset path it was loaded from (not part of the file)
};

inline void reflect(StructFields<TimelineClip>& f) {
    f.field("start", &TimelineClip::start)
        .field("end", &TimelineClip::end)
        .field("state", &TimelineClip::state)
        .field("blend", &TimelineClip::blend)
        .field("camera", &TimelineClip::camera);
}
inline void reflect(StructFields<TransformKey>& f) {
    f.field("time", &TransformKey::time)
        .field("position", &TransformKey::position)
        .field("rotation", &TransformKey::rotation);
}
inline void reflect(StructFields<TimelineMarker>& f) {
    f.field("time", &TimelineMarker::time).field("name", &TimelineMarker::name);
}
inline void reflect(StructFields<TimelineTrack>& f) {
    f.field("kind", &TimelineTrack::kind)
        .field("streamName", &TimelineTrack::streamName)
        .field("clips", &TimelineTrack::clips)
        .field("keys", &TimelineTrack::keys)
        .field("markers", &TimelineTrack::markers)
        .field("postPlayback", &TimelineTrack::postPlayback)
        .field("type", &TimelineTrack::type)
        .field("data", &TimelineTrack::data);
}
inline void reflect(StructFields<TimelineAsset>& f) {
    f.field("duration", &TimelineAsset::duration).field("tracks", &TimelineAsset::tracks);
}

struct TimelineLoad {
    std::shared_ptr<const TimelineAsset> asset; // null when there are errors
    std::vector<std::string> errors;            // "file:/pointer: message"
};
// Reads a timeline document; `display` names the file in messages.
TimelineLoad parseTimeline(const Json& doc, std::string path, std::string display);
// Loads assets/<path> (inside the assets folder only); shared per engine while in use.
TimelineLoad loadTimeline(std::string_view path);

// The player of a custom track (CustomTrack.h) as its type reads it from the track's data; null
// (and the reader's errors logged) when the type is not registered or the data is refused.
std::unique_ptr<CustomTrack> createCustomTrack(const TimelineTrack& track,
                                               std::string_view assetPath);

// The pose of a transform track at time t: the keys interpolated (position linearly, rotation
// spherically), held before the first and after the last key. No keys: identity at the origin.
TransformKey sampleKeys(const std::vector<TransformKey>& keys, float t);

// A timeline field in scene data: { "asset": "timelines/Intro.timeline.json" } or null.
template <> struct FieldCodec<std::shared_ptr<const TimelineAsset>> {
    static void read(std::shared_ptr<const TimelineAsset>& out, const Json& j, ReadContext& ctx);
    static std::string print(const std::shared_ptr<const TimelineAsset>& a) {
        return a ? a->path : "None";
    }
};

} // namespace platform
