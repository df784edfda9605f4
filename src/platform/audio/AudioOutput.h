#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

class Engine;

// One sound started by an audio source.
struct PlayedSound {
    std::string clip;     // the clip's name
    std::string clipPath; // its asset path
    std::string source;   // "Root/Child/..." of the source's object
    int frame = 0;        // the frame in which it started
    float volume = 1;     // what is heard: 0 while the source is muted
    bool loop = false;
    bool oneShot = false;
    bool music = false; // the clip follows the music volume, else the effects volume
};

// The player's volumes, 0 to 1 each. The desktop mixer multiplies every sound by its group's
// volume; the record above keeps the sources' own volumes, so headless runs do not depend on them.
struct MixVolumes {
    float music = 1;
    float effects = 1;
};

// The headless sound output: it plays nothing and keeps a record of every sound the player would
// have heard, in order. Sound is mixed after the frame, so a sound stopped in the frame that
// started it (a music object switched off while its scene wakes) is never heard and not recorded.
class AudioOutput {
public:
    explicit AudioOutput(Engine& engine);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // A sound starts; at the end of the frame it is recorded if stillSounding() says so.
    void start(PlayedSound sound, std::function<bool()> stillSounding);

    const std::vector<PlayedSound>& played() const { return played_; }
    void clear() { played_.clear(); }

    // Values outside 0 to 1 are clamped, non-finite ones leave the volume as it was.
    void setVolumes(MixVolumes volumes);
    MixVolumes volumes() const { return volumes_; }

private:
    struct Pending {
        PlayedSound sound;
        std::function<bool()> stillSounding;
    };
    void endFrame();

    Engine& engine_;
    int system_ = 0;
    std::vector<Pending> pending_;
    std::vector<PlayedSound> played_;
    MixVolumes volumes_;
};

} // namespace platform
