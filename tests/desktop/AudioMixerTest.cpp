// The desktop mixer without a device: what a long looping theme costs in memory while it plays,
// and that its loop comes round to the same samples it started with.

#include "platform/desktop/AudioMixer.h"

#include "app/Registration.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/desktop/Synth.h"
#include "support/TempDir.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Plays one looping clip through a mixer that opens no device: the test pulls the samples itself,
// so what it hears does not depend on real time.
class MixerPlaying : public ::testing::Test {
protected:
    // The assertion inside returns from this method only. If the clip does not load, the mixer
    // stays null and the error text is in the report.
    void start(const char* assets, const char* clip) {
        app::registerAllTypes();
        EngineConfig config;
        config.assetsDir = std::filesystem::path(QM_SOURCE_DIR) / assets;
        config.dataDir = data.path();
        engine = std::make_unique<Engine>(config);
        const auto file = data.path() / "Test.scene.json";
        std::ofstream(file) << R"({ "scene": "Test", "objects": [] })";
        engine->scenes().loadNow(file.string());
        auto& source = createGameObject("Music").addComponent<AudioSource>();
        std::string error;
        const auto loaded = loadAudioClip(clip, error);
        ASSERT_TRUE(loaded) << error;
        source.clip = *loaded;
        source.loop = true;
        source.play();
        // The source is started and the engine stepped before the mixer exists, so its first
        // update already finds a playing source.
        engine->step(1.f / 60);
        mixer = std::make_unique<desktop::AudioMixer>(*engine, desktop::AudioMixer::Output::Pulled);
        // The sound is made on a worker thread; the update after it is ready starts the voice.
        for (int tries = 0; tries < 500 && mixer->bytesHeld() == 0; ++tries) {
            // Waits at most 500 times 10 ms, about five seconds, and ends as soon as the mixer
            // holds any bytes.
            mixer->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        mixer->update();
    }
    // Two floats per frame, left and right, hence twice the frame count. Each call continues where
    // the last one stopped.
    std::vector<float> render(int frames) {
        std::vector<float> out(2 * static_cast<std::size_t>(frames));
        mixer->render(out.data(), frames);
        return out;
    }
    void TearDown() override {
        // The mixer was built on a reference to the engine, so it has to go first.
        mixer.reset();
        engine.reset();
    }

    qmtest::TempDir data;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<desktop::AudioMixer> mixer;
};

TEST_F(MixerPlaying, TheLevelThemeHoldsItsNotesNotItsSamples) {
    start("assets", "sounds/level_music.sound.json");
    const std::size_t whole = 90 * desktop::kSampleRate * sizeof(std::int16_t); // about 8 MB
    float peak = 0;
    for (int second = 0; second < 3; ++second)
        for (const float s : render(desktop::kSampleRate))
            peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.05f) << "the theme is heard";
    // The limit is a fiftieth of the rendered theme, roughly 160 KB. It is checked after three
    // seconds of playing, so buffers filled on the way count as well.
    EXPECT_LT(mixer->bytesHeld(), whole / 50) << "bytes held: " << mixer->bytesHeld();
}

TEST_F(MixerPlaying, ALongLoopComesRoundToItsStart) {
    start("tests/desktop/assets", "sounds/music_tone.sound.json"); // 8 s, played as it goes
    constexpr int kStep = 4410;
    const std::vector<float> first = render(kStep);
    ASSERT_GT(*std::max_element(first.begin(), first.end()), 0.01f) << "the tone is heard";
    // The first block is already played, so the count starts at one step. The loop must end
    // exactly on the 8 second mark, which needs a whole number of steps: at 44100 samples a
    // second, 352800 / 4410 = 80.
    for (int played = kStep; played < 8 * desktop::kSampleRate; played += kStep)
        render(kStep);
    // Compared for exact equality: a loop that is off by a single sample fails.
    EXPECT_EQ(render(kStep), first) << "the second time round";
}

} // namespace
