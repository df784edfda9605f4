#include "platform/audio/AudioClip.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"

#include <cmath>

namespace platform {
namespace {

bool insideAssets(std::string_view path) {
    return !path.empty() && path.front() != '/' && path.find("..") == std::string_view::npos;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

} // namespace

std::optional<AudioClip> loadAudioClip(AssetDatabase& assets, std::string_view path,
                                       std::string& error) {
    if (!insideAssets(path) || !endsWith(path, audioClipSuffix)) {
        error = std::string(path) + ": a sound clip is a file <name>" +
                std::string(audioClipSuffix) + " inside the assets folder";
        return std::nullopt;
    }
    const auto doc = assets.json(assets.pathOf(path));
    if (!doc.json) {
        error = doc.error;
        return std::nullopt;
    }
    const std::string where = AssetDatabase::display(assets.pathOf(path));
    const Json& j = *doc.json;
    if (!j.is_object()) {
        error = where + ": expected an object { \"length\": seconds, \"file\": path }";
        return std::nullopt;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "length" && it.key() != "file" && it.key() != "mix") {
            error = where + ":/" + it.key() +
                    ": unknown key (a clip has \"length\", \"file\" and \"mix\")";
            return std::nullopt;
        }
    AudioClip clip;
    clip.path = std::string(path);
    const std::string fileName = clip.path.substr(clip.path.rfind('/') + 1);
    clip.name = fileName.substr(0, fileName.size() - audioClipSuffix.size());
    if (!j.contains("length") || !j["length"].is_number() ||
        !std::isfinite(j["length"].get<double>()) || j["length"].get<double>() <= 0) {
        error = where + ":/length: must be the clip's length in seconds, a number above 0";
        return std::nullopt;
    }
    clip.length = j["length"].get<float>();
    if (j.contains("file")) {
        if (!j["file"].is_string() || !insideAssets(j["file"].get<std::string>())) {
            error = where + ":/file: must be the path of a sound file inside the assets folder";
            return std::nullopt;
        }
        clip.file = j["file"].get<std::string>();
        if (!assets.exists(clip.file)) {
            error = where + ":/file: no sound file at assets/" + clip.file;
            return std::nullopt;
        }
    }
    if (j.contains("mix")) {
        const Json& mix = j["mix"];
        if (mix == "music")
            clip.mix = MixGroup::Music;
        else if (mix != "effects") {
            error = where + ":/mix: must be \"music\" or \"effects\"";
            return std::nullopt;
        }
    }
    return clip;
}

std::optional<AudioClip> loadAudioClip(std::string_view path, std::string& error) {
    return loadAudioClip(engine().assets(), path, error);
}

void FieldCodec<AudioClip>::read(AudioClip& out, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
        out = {};
        return;
    }
    const std::string path = ctx.readAsset(j, "sound clip");
    if (path.empty()) return;
    std::string error;
    if (auto clip = loadAudioClip(path, error))
        out = std::move(*clip);
    else
        ctx.error(error);
}

} // namespace platform
