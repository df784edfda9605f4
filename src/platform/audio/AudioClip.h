#pragma once

#include "platform/core/FieldCodec.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class AssetDatabase;

// Which of the player's two volumes a sound follows.
enum class MixGroup { Effects, Music };

// A sound, described by a JSON asset (assets/sounds/<name>.sound.json): its length in seconds,
// optionally the sound file the desktop plays and the volume it follows ("mix": "music" or
// "effects", the default).
struct AudioClip {
    std::string path; // the asset, relative to assets/
    std::string name; // the asset's file name without ".sound.json"
    float length = 0;
    std::string file; // the sound file, relative to assets/; may be empty
    MixGroup mix = MixGroup::Effects;
    bool empty() const { return path.empty(); }
};

inline constexpr std::string_view audioClipSuffix = ".sound.json";

// Reads the clip asset at a path relative to assets/; on failure the error says file and cause.
std::optional<AudioClip> loadAudioClip(AssetDatabase& assets, std::string_view path,
                                       std::string& error);
std::optional<AudioClip> loadAudioClip(std::string_view path, std::string& error);

// Written { "asset": "sounds/click.sound.json" }; a clip that does not read is reported at the
// field.
template <> struct FieldCodec<AudioClip> {
    static void read(AudioClip& out, const Json& j, ReadContext& ctx);
    static std::string print(const AudioClip& c) { return c.path; }
};

} // namespace platform
