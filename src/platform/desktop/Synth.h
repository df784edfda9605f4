#pragma once

// Sound made from a short description instead of a recording: voices of notes on a simple
// oscillator with an attack and release envelope. The sound assets' `file` points at one of
// these (assets/sounds/<name>.synth.json; schema in docs/desktop.md). No audio device needed.
// Internal to src/platform/desktop and its tests.

#include "platform/core/TypeInfo.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::desktop {

inline constexpr int kSampleRate = 44100; // samples per second of every synthesised sound

// A description read and checked: its notes, ready to sound. About 80 bytes a note, whatever
// the sound's length.
struct Score {
    enum class Wave { Sine, Triangle, Square, Noise };
    struct Note {
        Wave wave;
        double attack, release, held, frequency, gain, vibrato; // seconds, Hz, 0 to 1
        std::size_t first, last;                                // samples
        std::uint32_t seed;                                     // of the noise wave
    };
    std::vector<Note> notes;
    std::size_t length = 0; // samples, "length" beats at "tempo" beats a minute
    float gain = 0.5f;      // before the soft limiter
    std::size_t bytes() const { return sizeof(Score) + notes.capacity() * sizeof(Note); }
};

// A malformed description gives nullopt and an error naming the key and what it must hold.
std::optional<Score> compose(const Json& description, std::string& error);

// Sounds a score from its start, as many samples at a time as the caller asks: a long theme is
// played without ever being whole in memory. Any split into calls gives the same samples.
// Cost: linear in the samples asked for times the notes sounding then; a device buffer of the
// level's theme (1024 samples, 23 ms) takes about 0.35 ms (bench/desktop_audio_bench.cpp).
class Performance {
public:
    explicit Performance(std::shared_ptr<const Score> score);
    // Writes up to `count` mono 16-bit samples; fewer (down to 0) once the score has ended.
    std::size_t render(std::int16_t* out, std::size_t count);
    void restart(); // back to the first sample, as when a loop comes round
    bool ended() const { return position_ >= score_->length; }
    std::size_t bytes() const;

private:
    struct Sounding {
        double phase = 0;
        std::uint32_t noise = 0;
    };
    std::shared_ptr<const Score> score_;
    std::vector<Sounding> sounding_; // one a note
    std::vector<float> block_;
    std::size_t position_ = 0;
};

// The whole sound as mono 16-bit samples: for short sounds kept and played many times.
std::optional<std::vector<std::int16_t>> synthesize(const Json& description, std::string& error);

} // namespace platform::desktop
