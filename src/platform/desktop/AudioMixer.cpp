/*
 * Turns recorded sounds into voices on the caller's thread and sums those voices into stereo
 * floats, on SDL's audio thread or in render() for a pulled mixer. update() collects new entries
 * from AudioOutput, gets a shared future for each clip from samplesFor() and parks the voice in
 * waiting_ until that future is ready. The voice then moves to voices_, where mix() finds it. The
 * voice list and the three volumes are what both threads use, so they are accessed under lock_,
 * while loading and composing stay outside it.
 */
#include "platform/desktop/AudioMixer.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/desktop/Synth.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace platform::desktop {
namespace {

constexpr float kMasterGain = 0.7f; // headroom for a few sounds at once over the music
constexpr int kBufferFrames = 1024; // about 23 ms at 44.1 kHz: low latency, no underruns
// At 44.1 kHz this is 220500 samples, about 441 KB at two bytes each.
constexpr std::size_t kStreamFrom = 5 * kSampleRate; // samples; shorter sounds are kept whole

} // namespace

namespace {

// Whether this machine has anything to play sound on: a sound server's socket or sound cards.
// Without one SDL's ALSA driver would print its failed probes to the terminal.
bool soundOutputPossible() {
    // Either variable is an explicit choice of output, so the file checks are skipped.
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    // The overloads taking an error code make an unreadable path count as absent instead of
    // throwing.
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        const std::filesystem::path dir(runtime);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) ||
            std::filesystem::exists(dir / "pipewire-0", ec))
            return true;
    }
    return std::filesystem::exists("/dev/snd", ec);
}

} // namespace

AudioMixer::AudioMixer(Engine& engine, Output output)
    : engine_(engine), pulled_(output == Output::Pulled) {
    if (pulled_) return;
    // Leaving here keeps device_ at 0, so active() is false and update() and playEffect() do
    // nothing.
    if (!soundOutputPossible() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    // Set only once SDL's audio has started, so that the destructor quits the subsystem exactly
    // when this mixer opened it.
    initialised_ = true;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &AudioMixer::callback;
    want.userdata = this;
    SDL_AudioSpec got{};
    // With no changes allowed, SDL converts to the hardware's format itself, and mix() can count
    // on stereo floats at kSampleRate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    // SDL opens devices paused; from here on the callback may run on its own thread.
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

AudioMixer::~AudioMixer() {
    // Closing ends the callbacks, which must happen before the voices and the lock they use are
    // destroyed.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioMixer::callback(void* self, std::uint8_t* stream, int bytes) {
    // A stereo frame is two floats, 8 bytes, so a buffer of 8192 bytes is 1024 frames.
    static_cast<AudioMixer*>(self)->mix(reinterpret_cast<float*>(stream),
                                        bytes / static_cast<int>(2 * sizeof(float)));
}

void AudioMixer::mix(float* out, int frames) {
    // Voices are added to the buffer, so it has to start as silence.
    std::fill(out, out + 2 * frames, 0.f);
    std::int16_t played[kBufferFrames]; // a long sound's next samples
    const std::lock_guard guard(lock_);
    for (Voice& v : voices_) {
        const float group = v.music ? music_ : effects_;
        // Dividing by 32767 brings 16-bit samples to the range of floats: with all volumes at 1, a
        // full-scale sample comes out at 0.7.
        const float gain = v.volume * group * master_ * kMasterGain / 32767.f;
        bool restarted = false; // a sound with nothing to play loops no further
        for (int i = 0; i < frames;) {
            const auto wanted = static_cast<std::size_t>(frames - i);
            const std::int16_t* s = played;
            std::size_t n = 0;
            if (v.score) {
                // Capped at the size of the local buffer; a larger request is filled by further
                // rounds of the loop.
                n = v.score->render(played, std::min(wanted, std::size(played)));
            } else {
                // The inner min keeps the unsigned subtraction from wrapping. With 10000 samples,
                // position 9800 and 1024 wanted, n is 200, and the next round finds the end.
                n = std::min(wanted, v.samples->size() - std::min(v.position, v.samples->size()));
                s = v.samples->data() + v.position;
                v.position += n;
            }
            // Nothing left: a looping voice rewinds and tries again. A second empty result in a
            // row ends it, or an empty clip would spin here forever with the lock held.
            if (n == 0) {
                if (!v.loop || restarted) break;
                restarted = true;
                v.position = 0;
                if (v.score) v.score->restart();
                continue;
            }
            restarted = false;
            for (std::size_t k = 0; k < n; ++k, ++i) {
                const float sample = static_cast<float>(s[k]) * gain;
                out[2 * i] += sample;
                out[2 * i + 1] += sample;
            }
        }
    }
    // Finished voices go here; looping ones stay until update() removes them.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.ended(); });
}

std::shared_future<AudioMixer::Made> AudioMixer::samplesFor(const std::string& clipPath) {
    if (auto it = clips_.find(clipPath); it != clips_.end()) return it->second;
    std::string error;
    std::optional<Json> description;
    std::string file;
    if (const auto clip = loadAudioClip(engine_.assets(), clipPath, error);
        clip && !clip->file.empty()) {
        file = clip->file;
        auto doc = engine_.assets().json(engine_.assets().pathOf(clip->file));
        if (doc.json)
            description = std::move(*doc.json);
        else
            logWarning("Sound " + file + " stays silent: " + doc.error);
    }
    // The description is read here, on the main thread; only the arithmetic runs on the worker.
    auto made =
        std::async(std::launch::async, [description = std::move(description), file]() -> Made {
            // Empty but not null, because Voice::ended(), mix() and bytesHeld() dereference the
            // samples without checking.
            auto none = std::make_shared<const std::vector<std::int16_t>>();
            if (!description) return {none, nullptr, ""};
            std::string why;
            auto score = compose(*description, why);
            if (!score) return {none, nullptr, "Sound " + file + " stays silent: " + why};
            auto notes = std::make_shared<const Score>(std::move(*score));
            // A long sound returns its notes alone; each voice then builds its own Performance
            // from them, so voices sharing a clip keep separate positions.
            if (notes->length >= kStreamFrom) return {none, notes, ""};
            auto samples = std::make_shared<std::vector<std::int16_t>>(notes->length);
            Performance(notes).render(samples->data(), samples->size());
            return {std::move(samples), nullptr, ""};
        }).share();
    // Failures are cached too, so a broken clip is not composed again. The last copy of a future
    // from std::async waits for its worker when destroyed, so destroying the mixer waits for clips
    // still being made.
    clips_[clipPath] = made;
    return made;
}

void AudioMixer::update() {
    if (!active()) return;
    const AudioOutput& output = engine_.service<AudioOutput>();
    const auto& played = output.played();
    if (heard_ > played.size()) heard_ = 0; // the record was cleared
    for (; heard_ < played.size(); ++heard_) {
        const PlayedSound& p = played[heard_];
        GameObject* go = findGameObject(p.source);
        Voice v;
        v.volume = p.volume;
        v.loop = p.loop && !p.oneShot;
        v.oneShot = p.oneShot;
        v.music = p.music;
        // If the object or its AudioSource is gone, the reference is empty and a voice that is not
        // a one-shot is dropped below before it sounds.
        v.source = Ref<AudioSource>(go ? go->getComponent<AudioSource>() : nullptr);
        waiting_.push_back({std::move(v), samplesFor(p.clipPath)});
    }
    std::vector<Voice> started;
    std::erase_if(waiting_, [&](Waiting& w) {
        // A wait of zero only polls, so a slow clip never holds up the frame; its voice is tried
        // again on the next update.
        if (w.samples.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        const Made& made = w.samples.get();
        // insert() reports whether the message is new, so each distinct error is logged once.
        if (!made.error.empty() && reported_.insert(made.error).second) logWarning(made.error);
        w.voice.samples = made.samples;
        if (made.score) w.voice.score.emplace(made.score);
        started.push_back(std::move(w.voice));
        return true;
    });
    const float master = engine_.settings().getInt("sound") == 1 ? 0.f : 1.f;
    const MixVolumes volumes = output.volumes();
    // Taken after the clips and settings have been read, so the audio thread waits only for the
    // changes to the list and volumes.
    const std::lock_guard guard(lock_);
    master_ = master;
    music_ = volumes.music;
    effects_ = volumes.effects;
    // A source's own clip follows the source; a restart replaces the voice it had.
    for (Voice& v : started) {
        // One-shots neither replace a voice nor are replaced, so they can overlap. If one source
        // started twice in this batch, the later start wins.
        if (!v.oneShot && v.source)
            std::erase_if(voices_, [&](const Voice& old) {
                return !old.oneShot && old.source.get() == v.source.get();
            });
        voices_.push_back(std::move(v));
    }
    // Runs after the new voices are added and under the same lock, so a source that stopped while
    // its clip was being made is never heard.
    std::erase_if(voices_, [](const Voice& v) {
        if (v.oneShot) return false; // plays to its end
        const AudioSource* s = v.source.get();
        return !s || !s->isActiveAndEnabled() || !s->isPlaying();
    });
    // Mute and volume are read afresh on each update; one-shots keep the volume they started with.
    for (Voice& v : voices_)
        if (const AudioSource* s = v.source.get(); s && !v.oneShot)
            v.volume = s->mute ? 0.f : std::clamp(s->volume, 0.f, 1.f);
}

std::size_t AudioMixer::bytesHeld() {
    std::size_t bytes = 0;
    for (const auto& [path, made] : clips_) {
        // Clips still being made are left out rather than waited for.
        if (made.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
        const Made& m = made.get();
        bytes += m.samples->capacity() * sizeof(std::int16_t) + (m.score ? m.score->bytes() : 0);
    }
    // Needed because the audio thread advances and erases these voices.
    const std::lock_guard guard(lock_);
    for (const Voice& v : voices_)
        if (v.score) bytes += v.score->bytes();
    return bytes;
}

void AudioMixer::playEffect(const std::string& clipPath, float volume) {
    if (!active()) return;
    Voice v;
    v.volume = std::clamp(volume, 0.f, 1.f);
    v.oneShot = true;
    // Goes through waiting_ even when the clip is ready, so the sound starts at the next update().
    // With music left false, it follows the effects volume.
    waiting_.push_back({std::move(v), samplesFor(clipPath)});
}

} // namespace platform::desktop
