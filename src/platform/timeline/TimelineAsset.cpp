/*
 * Turns timeline JSON into a checked asset and samples its keys for playback. parseTimeline()
 * first decodes the fields and, if that gave no errors, checks further rules such as key order; an
 * asset comes out only with an empty error list. Custom tracks go through a table of readers by
 * type name: the check runs the reader and drops the result, and createCustomTrack() runs it again
 * for a playing director, so a type has to be registered before either.
 */
#include "platform/timeline/TimelineAsset.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/timeline/CustomTrack.h"
#include "platform/timeline/TimelineSystem.h"

#include <algorithm>
#include <map>

namespace platform {
namespace {

// Collects the errors of both stages, the field decoding and the rules in check(). Each Scope adds
// a step to the position an error is reported at, for as long as it lives.
class TimelineReader final : public ReadContext {
public:
    explicit TimelineReader(std::string display) : display_(std::move(display)) {}

    void check(const TimelineAsset& a) {
        if (!(a.duration > 0)) {
            Scope s(*this, "duration");
            error("must be greater than 0");
        }
        Scope st(*this, "tracks");
        for (std::size_t i = 0; i < a.tracks.size(); ++i) {
            Scope si(*this, i);
            checkTrack(a.tracks[i]);
        }
    }
    std::vector<std::string> take() { return std::move(errors_); }

private:
    void checkCustom(const TimelineTrack& t) {
        const CustomTrackReader* reader = findCustomTrack(t.type);
        if (!reader) {
            Scope s(*this, "type");
            error("unknown custom track type " + codec::quote(t.type));
            return;
        }
        Scope s(*this, "data");
        (*reader)(t.data.value, *this);
    }
    void checkTrack(const TimelineTrack& t) {
        if (t.kind == TrackKind::Custom) checkCustom(t);
        if (t.streamName.empty()) {
            Scope s(*this, "streamName");
            error("a track needs a stream name to be bound by");
        }
        {
            // The inner block ends this scope before the keys are checked, so their errors are not
            // placed under clips.
            Scope s(*this, "clips");
            for (std::size_t i = 0; i < t.clips.size(); ++i) {
                Scope si(*this, i);
                const TimelineClip& c = t.clips[i];
                // Negated so that NaN fails as well; a clip of zero length passes.
                if (!(c.end >= c.start)) error("a clip must not end before it starts");
                if (t.kind == TrackKind::Animation && c.state.empty())
                    error("an animation clip needs \"state\"");
                if (t.kind == TrackKind::CameraShot && c.camera.empty())
                    error("a camera shot needs \"camera\", the stream name of its virtual camera");
            }
        }
        {
            Scope s(*this, "keys");
            // Equal times are allowed and make a jump; sampleKeys() relies on this order for its
            // binary search.
            for (std::size_t i = 1; i < t.keys.size(); ++i)
                if (t.keys[i].time < t.keys[i - 1].time) {
                    Scope si(*this, i);
                    error("keys must be in time order");
                }
        }
        Scope s(*this, "markers");
        for (std::size_t i = 0; i < t.markers.size(); ++i)
            if (t.markers[i].name.empty()) {
                Scope si(*this, i);
                error("a marker needs a name");
            }
    }
    void deferRef(PendingRef ref) override {
        errorAt(ref.pointer, "a timeline cannot refer to scene objects; bind them on the player");
    }
    bool assetExists(std::string_view, std::string_view) override { return false; }
    std::string fileName() const override { return display_; }

    std::string display_;
};

std::map<std::string, CustomTrackReader, std::less<>>& customTracks() {
    // Built on first use, so a registration made while other static objects are being initialised
    // finds it ready. std::less<> lets find() take a string_view without building a string.
    static std::map<std::string, CustomTrackReader, std::less<>> table;
    return table;
}

} // namespace

void registerCustomTrack(std::string type, CustomTrackReader reader) {
    customTracks()[std::move(type)] = std::move(reader);
}

// The pointer stays valid while other types are registered, since a std::map does not move its
// entries; registering the same type again replaces the reader behind it.
const CustomTrackReader* findCustomTrack(std::string_view type) {
    const auto it = customTracks().find(type);
    return it == customTracks().end() ? nullptr : &it->second;
}

TimelineLoad parseTimeline(const Json& doc, std::string path, std::string display) {
    TimelineReader reader(std::move(display));
    auto asset = std::make_shared<TimelineAsset>();
    FieldCodec<TimelineAsset>::read(*asset, doc, reader);
    if (reader.errorCount() == 0) reader.check(*asset);
    TimelineLoad out;
    out.errors = reader.take();
    asset->path = std::move(path);
    if (out.errors.empty()) out.asset = std::move(asset);
    return out;
}

TimelineLoad loadTimeline(std::string_view path) {
    // Two dots are refused anywhere in the path, so a plain name such as a..b is refused as well.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string_view::npos)
        return {
            nullptr,
            {"timeline path " + std::string(path) + " must name a file inside the assets folder"}};
    return engine().service<TimelineSystem>().load(path);
}

std::unique_ptr<CustomTrack> createCustomTrack(const TimelineTrack& track,
                                               std::string_view assetPath) {
    const CustomTrackReader* reader = findCustomTrack(track.type);
    if (!reader) {
        logError(std::string(assetPath) + ": unknown custom track type " +
                 codec::quote(track.type) + "; the track is left out");
        // The director keeps this null and skips the track, so the rest of the timeline still
        // plays.
        return nullptr;
    }
    TimelineReader ctx{std::string(assetPath)};
    auto played = (*reader)(track.data.value, ctx);
    for (const auto& e : ctx.take())
        logError(e + "; the track is left out");
    return ctx.errorCount() == 0 ? std::move(played) : nullptr;
}

TransformKey sampleKeys(const std::vector<TransformKey>& keys, float t) {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front();
    if (t >= keys.back().time) return keys.back();
    // The returns above leave t strictly between the first and last key, so next is neither begin
    // nor end and next - 1 exists. With keys at 1, 2, 2 and 3, t = 2 blends from the second key at
    // 2.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), t,
                         [](float time, const TransformKey& k) { return time < k.time; });
    const TransformKey& b = *next;
    const TransformKey& a = *(next - 1);
    const float span = b.time - a.time;
    // With keys at 1 and 3, t = 1.5 gives 0.5 / 2 = 0.25.
    const float f = span > 0 ? (t - a.time) / span : 1;
    return {t, Vector3::lerp(a.position, b.position, f),
            Quaternion::slerp(a.rotation, b.rotation, f)};
}

void FieldCodec<std::shared_ptr<const TimelineAsset>>::read(
    std::shared_ptr<const TimelineAsset>& out, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    const std::string path = ctx.readAsset(j, "timeline");
    // The field keeps its value here, whereas a failed load below sets it to null.
    if (path.empty()) return;
    auto load = loadTimeline(path);
    for (auto& e : load.errors)
        ctx.error(std::move(e));
    out = std::move(load.asset);
}

} // namespace platform
