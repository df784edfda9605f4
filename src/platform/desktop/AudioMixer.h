#pragma once

// Plays what the engine's audio output records, through SDL2: each sound started by an audio
// source is synthesised from its clip's description and mixed in software with the source's volume
// and mute times the player's music or effects volume (the clip's mix group;
// AudioOutput::volumes()), looping where the source loops, and stopped when the source stops, is
// switched off or goes. The stored "sound" setting (1: off) silences everything, whatever the
// volumes. Short sounds (effects) are synthesised whole on a worker thread the first time and kept
// per clip (the sound starts when it is ready); long ones (music) keep only their notes and are
// synthesised a buffer at a time on the device's thread as they play, so a 90 s theme holds about
// 40 KB instead of 8 MB. Without an audio device (a build machine) the mixer stays silent and
// reports nothing. Internal to src/platform/desktop and its tests.

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/desktop/Synth.h"

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class Engine;
}

namespace platform::desktop {

class AudioMixer {
public:
    enum class Output { Device, Pulled }; // Pulled: no device; render() takes the samples
    explicit AudioMixer(Engine& engine, Output output = Output::Device);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    bool hasDevice() const { return device_ != 0; }
    bool active() const { return device_ != 0 || pulled_; }
    // After each engine step: starts the sounds recorded since the last call, updates volumes,
    // stops the sounds whose source no longer plays.
    void update();
    // A sound of the front end's own (footsteps), by clip asset path.
    void playEffect(const std::string& clipPath, float volume);
    // The next `frames` stereo frames as the device would play them (interleaved left, right), for
    // a mixer made with Output::Pulled: tests measure the mixed level with it.
    void render(float* out, int frames) { mix(out, frames); }
    // Bytes the sounds hold: kept samples, the long sounds' notes and their playing voices.
    std::size_t bytesHeld();

private:
    // 16-bit samples: half the memory of floats, and all a 16-bit output resolves anyway.
    using Samples = std::shared_ptr<const std::vector<std::int16_t>>;
    struct Voice {
        Samples samples;                  // a short sound, whole
        std::optional<Performance> score; // or a long one, played as it goes
        std::size_t position = 0;         // in samples
        float volume = 1;
        bool loop = false;
        Ref<AudioSource> source; // empty for the front end's own sounds
        bool oneShot = false;
        bool music = false;
        bool ended() const { return score ? score->ended() : position >= samples->size(); }
    };
    struct Made {
        Samples samples;                    // empty vector when broken or long
        std::shared_ptr<const Score> score; // a long sound's notes
        std::string error;
    };
    std::shared_future<Made> samplesFor(const std::string& clipPath);
    static void callback(void* self, std::uint8_t* stream, int bytes);
    void mix(float* out, int frames);

    Engine& engine_;
    bool initialised_ = false; // SDL's audio subsystem, when there was anything to play on
    std::uint32_t device_ = 0;
    bool pulled_ = false;
    std::size_t heard_ = 0; // entries of the output's record already started
    std::unordered_map<std::string, std::shared_future<Made>> clips_;
    struct Waiting {
        Voice voice;
        std::shared_future<Made> samples;
    };
    std::vector<Waiting> waiting_; // started while their clip was still being made
    std::set<std::string> reported_;
    std::mutex lock_; // voices_ and master_, shared with the device's thread
    std::vector<Voice> voices_;
    float master_ = 1;
    float music_ = 1, effects_ = 1;
};

} // namespace platform::desktop
