#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/AssetDatabase.h"
#include "platform/core/TypeBuilder.h"

namespace platform {

void registerAudioTypes() {
    registerType<AudioSource, Component>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("mute", &AudioSource::mute)
        .method("Play", &AudioSource::play)
        .method("Stop", &AudioSource::stop)
        .method("mute", &AudioSource::setMute)
        .method("volume", &AudioSource::setVolume)
        .method("loop", &AudioSource::setLoop)
        .property("isPlaying", [](const AudioSource& s) { return s.isPlaying(); });

    registerAssetValidator(std::string(audioClipSuffix),
                           [](AssetDatabase& db, const std::filesystem::path& file) {
                               std::string error;
                               const auto relative = file.lexically_relative(db.root());
                               if (loadAudioClip(db, relative.generic_string(), error))
                                   return std::vector<std::string>{};
                               return std::vector<std::string>{error};
                           });
}

} // namespace platform
