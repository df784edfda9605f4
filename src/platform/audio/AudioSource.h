#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

#include <cstdint>

namespace platform {

// Plays a clip from its object. Playback runs on the unscaled clock, as sound does: a paused game
// (time scale 0) does not hold it. A source that is switched off stops; one that plays on awake
// starts again each time it is switched on.
class AudioSource : public Component {
public:
    AudioClip clip;
    bool playOnAwake = true;
    bool loop = false;
    float volume = 1; // 0 to 1; values outside are clamped when played
    bool mute = false;

    // Starts the clip from its beginning (again, if it plays already). On a disabled source, an
    // inactive object or without a clip, play and playOneShot log a warning naming the object
    // and do nothing.
    void play();
    void stop();
    // True from play() until the clip's length has passed (for ever while looping), or while a
    // one-shot still sounds.
    bool isPlaying() const;
    // Plays a clip over whatever the source plays, without changing its clip.
    void playOneShot(const AudioClip& shot, float volumeScale = 1);

    void setMute(bool value) { mute = value; }
    void setVolume(float value) { volume = value; }
    void setLoop(bool value) { loop = value; }

    void OnEnable() override;
    void OnDisable() override;

private:
    bool canPlay(const AudioClip& c, const char* what) const;
    void sendToOutput(const AudioClip& c, float gain, bool oneShot);

    bool playing_ = false;
    double startedAt_ = 0;
    double oneShotsUntil_ = 0;
    // Counted up by every play and stop, and by every stop, so the output can tell whether a
    // sound started this frame is still the one sounding when the frame ends.
    std::uint64_t plays_ = 0;
    std::uint64_t stops_ = 0;
};

} // namespace platform
