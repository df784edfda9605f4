/*
 * Plays a timeline by moving a clock and applying the asset's tracks to bound scene objects at the
 * new time. Enabling joins the timeline system and disabling leaves it; advance() moves time_, and
 * evaluateAt() runs applyTrack() and fireMarkers(). evaluated_ holds the time up to which markers
 * are done, and tracks_ runs parallel to the asset's tracks by index. A marker's reaction, or an
 * object switched on or off, may stop or destroy this director in mid-pass, hence the repeated
 * checks of a Ref to itself and of state_.
 */
#include "platform/timeline/PlayableDirector.h"

#include "platform/animation/Animator.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCameraBase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/timeline/CustomTrack.h"
#include "platform/timeline/TimelineSystem.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// A camera shot raises its camera above every priority that scene data uses (gameplay 10,
// focus shots 11, conversations 20), so the brain shows it for the clip.
constexpr int kShotPriority = 1000;

GameObject* objectOf(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    return nullptr;
}

template <class T> T* componentOf(Object* o) {
    if (auto* t = dynamic_cast<T*>(o)) return t;
    GameObject* go = objectOf(o);
    return go ? go->getComponent<T>() : nullptr;
}

// Clips are half-open: with clips 0-2 and 2-4, t = 2 gives index 1, and a clip whose end equals
// its start is not found. Where clips overlap, the earlier one in the list wins.
int clipAt(const std::vector<TimelineClip>& clips, float t) {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (t >= clips[i].start && t < clips[i].end) return static_cast<int>(i);
    return -1;
}

} // namespace

void PlayableDirector::OnEnable() {
    engine().service<TimelineSystem>().add(*this);
    joined_ = true;
    if (playOnAwake) Play();
}

void PlayableDirector::OnDisable() {
    if (state_ == PlayState::Playing) Stop();
    if (joined_)
        if (auto* system = engine().findService<TimelineSystem>()) system->remove(*this);
    joined_ = false;
}

void PlayableDirector::resetTracks() {
    // Cameras still raised get their own values back before the states that remember those values
    // are thrown away.
    for (auto& s : tracks_)
        endShot(s);
    tracks_.assign(playableAsset ? playableAsset->tracks.size() : 0, TrackState{});
    if (!playableAsset) return;
    const CustomTrack::Resolver resolve = [this](std::string_view name) {
        return GetGenericBinding(name);
    };
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const TimelineTrack& track = playableAsset->tracks[i];
        if (track.kind != TrackKind::Custom) continue;
        tracks_[i].custom = createCustomTrack(track, playableAsset->path);
        if (tracks_[i].custom) tracks_[i].custom->start(resolve);
    }
}

void PlayableDirector::Play() {
    if (!playableAsset) return;
    resetTracks();
    state_ = PlayState::Playing;
    time_ = 0;
    // Below 0 because fireMarkers() takes times greater than this, so a marker at 0 fires on the
    // first evaluation.
    evaluated_ = -1;
    Evaluate();
}

void PlayableDirector::Stop() {
    const bool wasPlaying = state_ == PlayState::Playing;
    // Set before finish(): its SetActive calls may disable this director, and OnDisable() must
    // then find it no longer playing, or it would call Stop() again.
    state_ = PlayState::Paused;
    time_ = 0;
    evaluated_ = -1;
    if (wasPlaying) finish();
}

void PlayableDirector::Pause() {
    state_ = PlayState::Paused;
}

void PlayableDirector::Resume() {
    if (playableAsset && !tracks_.empty()) state_ = PlayState::Playing;
}

void PlayableDirector::setTime(double t) {
    if (!std::isfinite(t)) return;
    time_ = std::clamp(t, 0.0, duration());
    // Moves the marker limit along: after a jump from 2 to 5, a marker at 4 or at exactly 5 stays
    // silent and one at 5.1 is next.
    evaluated_ = time_;
}

std::vector<std::string> PlayableDirector::outputs() const {
    std::vector<std::string> out;
    if (playableAsset)
        for (const auto& t : playableAsset->tracks)
            out.push_back(t.streamName);
    return out;
}

Object* PlayableDirector::GetGenericBinding(std::string_view streamName) const {
    for (const auto& b : m_SceneBindings)
        if (b.streamName == streamName) return b.value.get();
    return nullptr;
}

void PlayableDirector::SetGenericBinding(std::string_view streamName, Object* value) {
    for (auto& b : m_SceneBindings)
        if (b.streamName == streamName) {
            b.value = Ref<Object>(value);
            return;
        }
    m_SceneBindings.push_back({std::string(streamName), Ref<Object>(value)});
}

void PlayableDirector::advance(double dt) {
    if (state_ != PlayState::Playing || !playableAsset) return;
    const double d = duration();
    const double previous = evaluated_;
    // A negative, NaN or infinite step counts as 0; the tracks are still evaluated.
    time_ += std::isfinite(dt) && dt > 0 ? dt : 0;
    if (time_ < d) return evaluateAt(time_, previous);
    switch (extrapolationMode) {
    case DirectorWrapMode::Hold:
        // Once held, previous equals d as well, so the marker range is empty and markers at the
        // end do not fire again each frame.
        time_ = d;
        return evaluateAt(time_, previous);
    case DirectorWrapMode::Loop: {
        Ref<PlayableDirector> self(this);
        // With d = 10, previous = 9.5 and a step of 1, markers after 9.5 and up to 10 fire first;
        // then time_ wraps from 10.5 to 0.5, and -1 as the lower limit fires those from 0 to 0.5.
        fireMarkers(previous, d);
        if (!self || state_ != PlayState::Playing) return;
        time_ = d > 0 ? std::fmod(time_, d) : 0;
        return evaluateAt(time_, -1);
    }
    case DirectorWrapMode::None: {
        Ref<PlayableDirector> self(this);
        // Evaluates at exactly d, not at the overshot time, and lets the last markers fire before
        // Stop() sets the time back.
        evaluateAt(d, previous);
        if (self && state_ == PlayState::Playing) Stop();
        return;
    }
    }
}

void PlayableDirector::Evaluate() {
    evaluateAt(time_, evaluated_);
}

void PlayableDirector::evaluateAt(double t, double previous) {
    if (!playableAsset) return;
    // Covers Evaluate() without an earlier Play(), and an asset swapped for one with another
    // number of tracks; applyTrack() indexes tracks_ unchecked.
    if (tracks_.size() != playableAsset->tracks.size()) resetTracks();
    // Activation tracks go last: one may switch this director's own object off (and so stop
    // it), and everything else of this time, markers included, still happens first.
    Ref<PlayableDirector> self(this);
    const auto& tracks = playableAsset->tracks;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].kind == TrackKind::Activation) continue;
        applyTrack(i, static_cast<float>(t));
        if (!self || state_ != PlayState::Playing) return;
    }
    // Stored before the markers fire: a reaction that calls Stop() or setTime() sets evaluated_
    // itself, and writing it afterwards would undo that.
    evaluated_ = t;
    fireMarkers(previous, t);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (!self || state_ != PlayState::Playing) return;
        if (tracks[i].kind == TrackKind::Activation) applyTrack(i, static_cast<float>(t));
    }
}

void PlayableDirector::applyTrack(std::size_t index, float t) {
    const TimelineTrack& track = playableAsset->tracks[index];
    TrackState& s = tracks_[index];
    Object* bound = GetGenericBinding(track.streamName);
    switch (track.kind) {
    case TrackKind::Activation: {
        GameObject* go = objectOf(bound);
        const bool on = clipAt(track.clips, t) >= 0;
        if (go && go->activeSelf() != on) go->SetActive(on);
        break;
    }
    case TrackKind::Transform: {
        GameObject* go = objectOf(bound);
        if (go && !track.keys.empty()) {
            const TransformKey k = sampleKeys(track.keys, t);
            go->transform().setPositionAndRotation(k.position, k.rotation);
        }
        break;
    }
    case TrackKind::Animation: {
        const int clip = clipAt(track.clips, t);
        // Acts when the clip changes, so a state is started once and not on each frame. In a gap
        // the clip becomes -1 and the animator is left as it is.
        if (clip == s.clip) break;
        s.clip = clip;
        Animator* animator = componentOf<Animator>(bound);
        if (!animator || clip < 0) break;
        const TimelineClip& c = track.clips[static_cast<std::size_t>(clip)];
        if (c.blend > 0)
            animator->CrossFadeInFixedTime(c.state, c.blend);
        else
            animator->Play(c.state);
        break;
    }
    case TrackKind::CameraShot: {
        // The shots need a brain to show them; without one the track is silent.
        const int clip = componentOf<CameraBrain>(bound) ? clipAt(track.clips, t) : -1;
        if (clip == s.clip) break;
        // Has to come before the new values are saved: for two adjoining clips of one camera,
        // savedPriority would otherwise record the raised 1000 as the camera's own. It also sets
        // s.clip to -1, so the new index is stored after it.
        endShot(s);
        s.clip = clip;
        if (clip < 0) break;
        auto* camera = componentOf<VirtualCameraBase>(
            GetGenericBinding(track.clips[static_cast<std::size_t>(clip)].camera));
        if (!camera) break;
        s.shot = camera;
        s.savedPriority = camera->m_Priority;
        s.savedActive = camera->gameObject().activeSelf();
        camera->m_Priority = kShotPriority;
        camera->gameObject().SetActive(true);
        break;
    }
    case TrackKind::Custom:
        if (s.custom) s.custom->evaluate(bound, t);
        break;
    case TrackKind::Marker:
        break;
    }
}

// The shot reference is null if no camera was raised or it has since been destroyed; then just the
// clip index is reset. finish() and resetTracks() also call this for tracks of other kinds.
void PlayableDirector::endShot(TrackState& s) {
    if (VirtualCameraBase* camera = s.shot.get()) {
        camera->m_Priority = s.savedPriority;
        camera->gameObject().SetActive(s.savedActive);
    }
    s.shot.reset();
    s.clip = -1;
}

// Names are gathered before firing because a reaction may change or destroy what the loops read.
// The range excludes from and includes to, so consecutive steps 1-2 and 2-3 fire a marker at 2
// once.
void PlayableDirector::fireMarkers(double from, double to) {
    if (!playableAsset) return;
    std::vector<std::string> due;
    for (const auto& track : playableAsset->tracks)
        if (track.kind == TrackKind::Marker)
            for (const auto& m : track.markers)
                if (m.time > from && m.time <= to) due.push_back(m.name);
    Ref<PlayableDirector> self(this);
    for (const auto& name : due) {
        if (!self || state_ != PlayState::Playing) return;
        const auto it = std::find_if(m_Signals.begin(), m_Signals.end(),
                                     [&](const TimelineSignal& s) { return s.name == name; });
        if (it == m_Signals.end()) {
            logWarning("PlayableDirector on \"" + gameObject().name() + "\": marker " +
                       codec::quote(name) + " of " + playableAsset->path +
                       " has no signal of that name in m_Signals; add one or remove the marker");
            continue;
        }
        // A copy, because the reaction may edit m_Signals or destroy the director while it runs.
        const SceneEvent reaction = it->reaction;
        reaction.Invoke();
    }
}

void PlayableDirector::finish() {
    for (auto& s : tracks_)
        endShot(s);
    if (!playableAsset) return;
    Ref<PlayableDirector> self(this);
    for (const auto& track : playableAsset->tracks) {
        if (track.kind != TrackKind::Activation || track.postPlayback == PostPlayback::LeaveAsIs)
            continue;
        if (!self) return;
        if (GameObject* go = objectOf(GetGenericBinding(track.streamName)))
            go->SetActive(track.postPlayback == PostPlayback::Active);
    }
}

} // namespace platform
