#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioOutput.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

#include <algorithm>

namespace platform {
namespace {

double unscaledNow() {
    return engine().time().unscaledTime;
}

} // namespace

bool AudioSource::canPlay(const AudioClip& c, const char* what) const {
    if (!isActiveAndEnabled()) {
        logWarning(std::string(what) + " on " + pathOf(gameObject()) +
                   " ignored: the audio source is disabled or its object is inactive");
        return false;
    }
    if (c.empty()) {
        logWarning(std::string(what) + " on " + pathOf(gameObject()) + " ignored: no clip is set");
        return false;
    }
    return true;
}

void AudioSource::sendToOutput(const AudioClip& c, float gain, bool oneShot) {
    PlayedSound s;
    s.clip = c.name;
    s.clipPath = c.path;
    s.source = pathOf(gameObject());
    s.frame = engine().time().frameCount;
    s.volume = mute ? 0.f : Mathf::clamp01(volume) * Mathf::clamp01(gain);
    s.loop = loop && !oneShot;
    s.oneShot = oneShot;
    s.music = c.mix == MixGroup::Music;
    const Ref<AudioSource> self(this);
    std::function<bool()> sounding;
    if (oneShot)
        sounding = [self, stops = stops_] { return self && self->stops_ == stops; };
    else
        sounding = [self, plays = plays_] {
            return self && self->plays_ == plays && self->playing_;
        };
    engine().service<AudioOutput>().start(std::move(s), std::move(sounding));
}

void AudioSource::play() {
    if (!canPlay(clip, "Play")) return;
    playing_ = true;
    ++plays_;
    startedAt_ = unscaledNow();
    sendToOutput(clip, 1, false);
}

void AudioSource::stop() {
    playing_ = false;
    ++plays_;
    ++stops_;
    oneShotsUntil_ = 0;
}

bool AudioSource::isPlaying() const {
    const double t = unscaledNow();
    if (t < oneShotsUntil_) return true;
    return playing_ && (loop || t - startedAt_ < clip.length);
}

void AudioSource::playOneShot(const AudioClip& shot, float volumeScale) {
    if (!canPlay(shot, "PlayOneShot")) return;
    oneShotsUntil_ = std::max(oneShotsUntil_, unscaledNow() + shot.length);
    sendToOutput(shot, volumeScale, true);
}

void AudioSource::OnEnable() {
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::OnDisable() {
    stop();
}

} // namespace platform
