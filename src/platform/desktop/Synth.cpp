/*
 * Turns a JSON description of voices and notes into 16-bit mono samples. The description is
 * checked once and flattened into a list of notes with times in samples and pitches in hertz;
 * playback then reads that list without changing it. What changes during playback, the position
 * and each note's phase and noise state, is kept per performance and carried from one request to
 * the next, so sound continues smoothly however the requests are cut. A one-shot path runs both
 * steps and returns the whole sound.
 */
#include "platform/desktop/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::desktop {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kMaxSeconds = 600;  // longer descriptions are mistakes, not music
constexpr std::size_t kBlock = 4096; // samples mixed at a time

using Wave = Score::Wave;

std::optional<Wave> waveNamed(const std::string& name) {
    if (name == "sine") return Wave::Sine;
    if (name == "triangle") return Wave::Triangle;
    if (name == "square") return Wave::Square;
    if (name == "noise") return Wave::Noise;
    return std::nullopt;
}

// A missing key gives the fallback with no error. The range test is negated as a whole so that NaN
// fails it too. A bad value also returns the fallback, which keeps the caller's arithmetic valid
// until it looks at the error: a tempo of 0 yields 60, so the beat length never divides by zero.
double number(const Json& j, const char* key, double fallback, double lo, double hi,
              std::string& error, const std::string& where) {
    if (!j.contains(key)) return fallback;
    const Json& v = j[key];
    if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi)) {
        error = where + "\"" + key + "\" must be a number from " + std::to_string(lo) + " to " +
                std::to_string(hi);
        return fallback;
    }
    return v.get<double>();
}

// The phase counts whole cycles and may grow without wrapping, since each periodic shape repeats
// every 1.0. Noise ignores the phase and advances the caller's generator state instead.
double oscillator(Wave wave, double phase, std::uint32_t& noise) {
    switch (wave) {
    case Wave::Sine:
        return std::sin(kTwoPi * phase);
    case Wave::Triangle:
        // The distance to the nearest whole cycle runs from 0 to 0.5, so phase 0 gives -1, 0.25
        // gives 0 and 0.5 gives 1.
        return 4 * std::abs(phase - std::floor(phase + 0.5)) - 1;
    case Wave::Square:
        return phase - std::floor(phase) < 0.5 ? 0.6 : -0.6;
    case Wave::Noise:
        noise = noise * 1664525u + 1013904223u; // a fixed LCG: the same sound every run
        // The upper 24 bits divided by 2^23 span 0 to just under 2, so the result lies from -1 to
        // just under 1.
        return static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1;
    }
    return 0;
}

} // namespace

// The error must be empty on entry, because text already in it counts as a failure here.
std::optional<Score> compose(const Json& d, std::string& error) {
    if (!d.is_object()) {
        error = "a synthesis description is an object with \"voices\"";
        return std::nullopt;
    }
    const double tempo = number(d, "tempo", 60, 1, 600, error, "");
    const double beat = 60.0 / tempo;
    // The limit is converted to beats so that it stays 600 seconds at any tempo: at 120 a beat
    // lasts 0.5 s and up to 1200 beats pass.
    const double lengthBeats = number(d, "length", 1, 0.001, kMaxSeconds / beat, error, "");
    const double gain = number(d, "gain", 0.5, 0, 1, error, "");
    if (!error.empty()) return std::nullopt;
    if (!d.contains("voices") || !d["voices"].is_array()) {
        error = "\"voices\" must be a list of voices";
        return std::nullopt;
    }
    Score score;
    score.length = static_cast<std::size_t>(lengthBeats * beat * kSampleRate);
    score.gain = static_cast<float>(gain);
    for (std::size_t v = 0; v < d["voices"].size(); ++v) {
        const Json& voice = d["voices"][v];
        const std::string where = "voices/" + std::to_string(v) + ": ";
        // A voice that is not an object ends up without a wave and is refused below, before its
        // other keys are read.
        const auto wave = voice.is_object() && voice.contains("wave") && voice["wave"].is_string()
                              ? waveNamed(voice["wave"].get<std::string>())
                              : std::nullopt;
        if (!wave) {
            error = where + "\"wave\" must be \"sine\", \"triangle\", \"square\" or \"noise\"";
            return std::nullopt;
        }
        const double attack = number(voice, "attack", 0.01, 0, 10, error, where);
        const double release = number(voice, "release", 0.1, 0.001, 10, error, where);
        const double voiceGain = number(voice, "gain", 1, 0, 1, error, where);
        const double vibrato = number(voice, "vibrato", 0, 0, 1, error, where);
        if (!error.empty()) return std::nullopt;
        if (!voice.contains("notes") || !voice["notes"].is_array()) {
            error = where + "\"notes\" must be a list of [beat, beats, midi note, gain?]";
            return std::nullopt;
        }
        for (std::size_t n = 0; n < voice["notes"].size(); ++n) {
            const Json& note = voice["notes"][n];
            const bool shaped =
                note.is_array() && (note.size() == 3 || note.size() == 4) &&
                std::all_of(note.begin(), note.end(), [](const Json& x) { return x.is_number(); });
            // The shape is tested first, so the elements are read as numbers only when they exist
            // and are numbers.
            if (!shaped || note[1].get<double>() <= 0 || note[0].get<double>() < 0) {
                error =
                    where + "notes/" + std::to_string(n) +
                    ": a note is [beat from 0, beats above 0, midi note, gain 0 to 1 (optional)]";
                return std::nullopt;
            }
            const double start = note[0].get<double>() * beat;
            const double held = note[1].get<double>() * beat;
            // Unlike the voice's settings, a note's gain outside the range is clamped, not
            // refused: 1.5 plays as 1.
            const double noteGain =
                note.size() == 4 ? std::clamp(note[3].get<double>(), 0.0, 1.0) : 1.0;
            // Note 69 is 440 Hz and 12 steps double it, so 57 gives 220 Hz. The end includes the
            // release but is cut at the score's length. Voice and note index go into the seed, so
            // noise notes differ from one another yet repeat on each run.
            score.notes.push_back(
                {*wave, attack, release, held,
                 440.0 * std::pow(2.0, (note[2].get<double>() - 69) / 12), voiceGain * noteGain,
                 vibrato, static_cast<std::size_t>(start * kSampleRate),
                 std::min(score.length,
                          static_cast<std::size_t>((start + held + release) * kSampleRate)),
                 0x2545F491u + static_cast<std::uint32_t>(v * 7919 + n)});
        }
    }
    return score;
}

Performance::Performance(std::shared_ptr<const Score> score) : score_(std::move(score)) {
    block_.reserve(std::min(kBlock, score_->length)); // nothing allocated while playing
    restart();
}

// Phases and noise seeds go back to their starting values along with the position, so a replay
// gives the same samples.
void Performance::restart() {
    position_ = 0;
    sounding_.resize(score_->notes.size());
    for (std::size_t n = 0; n < sounding_.size(); ++n)
        sounding_[n] = {0, score_->notes[n].seed};
}

// The score is left out, as it is held through a shared pointer.
std::size_t Performance::bytes() const {
    return sizeof(Performance) + sounding_.capacity() * sizeof(Sounding) +
           block_.capacity() * sizeof(float);
}

// Returns the number of samples written, which falls below the count at the end of the score and
// is 0 once it has been played through.
std::size_t Performance::render(std::int16_t* out, std::size_t count) {
    const std::size_t total = std::min(score_->length, position_ + count);
    const std::size_t start = position_;
    // Mixed a block at a time in float, so a long request never needs more than one block.
    block_.resize(std::min(kBlock, total - position_));
    for (std::size_t from = position_; from < total; from += kBlock) {
        const std::size_t to = std::min(total, from + kBlock);
        std::fill(block_.begin(), block_.end(), 0.f);
        for (std::size_t n = 0; n < sounding_.size(); ++n) {
            const Score::Note& note = score_->notes[n];
            Sounding& state = sounding_[n];
            // A note that does not sound in this block gets a begin at or past its end, and the
            // loop below is skipped.
            const std::size_t begin = std::max(from, note.first), end = std::min(to, note.last);
            for (std::size_t i = begin; i < end; ++i) {
                const double t = static_cast<double>(i - note.first) / kSampleRate;
                double envelope = note.attack > 0 ? std::min(1.0, t / note.attack) : 1.0;
                // With 0.5 s held and a release of 0.1 s, the factor at 0.55 s is 0.5. It
                // multiplies the attack, so a note released before its attack is complete fades
                // without a jump.
                if (t > note.held) envelope *= std::max(0.0, 1 - (t - note.held) / note.release);
                const double wobble = 1 + note.vibrato * 0.01 * std::sin(kTwoPi * 5 * t);
                // The phase is summed step by step, not computed from the time, so the wobbling
                // frequency bends the pitch without breaks in the wave. Full vibrato moves it 1 %
                // either way, five times a second.
                state.phase += note.frequency * wobble / kSampleRate;
                block_[i - from] += static_cast<float>(
                    oscillator(note.wave, state.phase, state.noise) * envelope * note.gain);
            }
        }
        for (std::size_t i = from; i < to; ++i) // a soft limit: chords never clip
            out[i - start] = static_cast<std::int16_t>(
                std::lround(std::tanh(block_[i - from] * score_->gain) * 32767.f));
    }
    position_ = total;
    return total - start;
}

std::optional<std::vector<std::int16_t>> synthesize(const Json& d, std::string& error) {
    auto score = compose(d, error);
    if (!score) return std::nullopt;
    std::vector<std::int16_t> out(score->length);
    // One request for the full length fills the buffer, as a new performance starts at sample 0.
    Performance(std::make_shared<const Score>(std::move(*score))).render(out.data(), out.size());
    return out;
}

} // namespace platform::desktop
