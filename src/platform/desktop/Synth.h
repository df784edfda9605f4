#pragma once

// Sound made from a short description instead of a recording: voices of notes on a simple
// oscillator with an attack and release envelope. The sound assets' `file` points at one of
// these (assets/sounds/<name>.synth.json; schema in docs/desktop.md). No audio device needed.
// Internal to src/platform/desktop and its tests.

#include "platform/core/TypeInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::desktop {

inline constexpr int kSampleRate = 44100; // samples per second of every synthesised sound

// Mono 16-bit samples, "length" beats long at "tempo" beats a minute. A malformed
// description gives nullopt and an error naming the key and what it must hold. Cost: linear in
// length times voices; a 90 s theme takes a few milliseconds.
std::optional<std::vector<std::int16_t>> synthesize(const Json& description, std::string& error);

} // namespace platform::desktop
