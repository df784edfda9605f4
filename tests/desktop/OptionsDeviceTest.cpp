// The options as the desktop devices follow them, without a window: the mixer's output level
// under the music and effects volumes and the "sound" setting, and the keys, mouse and capture
// of the input mapper under rebound bindings. Sound clips: tests/desktop/assets/sounds.

#include "app/Registration.h"
#include "options/OptionsStore.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/desktop/AudioMixer.h"
#include "platform/desktop/InputMapper.h"
#include "platform/desktop/UiPainter.h"
#include "platform/input/Input.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <chrono>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// The mixers and mappers are built on a reference to the engine. The tests keep them as local
// variables, so they are gone before TearDown destroys the engine.
class DesktopOptions : public ::testing::Test {
protected:
    void SetUp() override {
        app::registerAllTypes();
        EngineConfig config;
        config.assetsDir = std::filesystem::path(QM_SOURCE_DIR) / "tests/desktop/assets";
        config.dataDir = data.path();
        engine = std::make_unique<Engine>(config);
        const auto file = data.path() / "Test.scene.json";
        std::ofstream(file) << R"({ "scene": "Test", "objects": [] })";
        engine->scenes().loadNow(file.string());
    }
    void TearDown() override { engine.reset(); }

    // Takes the bare clip name: music_tone becomes sounds/music_tone.sound.json, which has to
    // exist. The source loops, so the tone does not run out however many measurements a test
    // makes.
    AudioSource& source(const char* clip) {
        GameObject& go = createGameObject(clip);
        auto& s = go.addComponent<AudioSource>();
        std::string error;
        s.clip = *loadAudioClip(std::string("sounds/") + clip + ".sound.json", error);
        s.loop = true;
        s.play();
        return s;
    }
    // Starts from the current options and writes the whole record back, so key bindings and other
    // choices stay as they are.
    void options(int music, int effects) {
        auto& store = engine->service<options::OptionsStore>();
        auto o = store.current();
        o.musicVolume = music;
        o.effectsVolume = effects;
        store.set(o);
    }
    // The root mean square of the next tenth of a second the mixer plays, once its sounds are
    // made (they are synthesised on a worker thread).
    double level(desktop::AudioMixer& mixer) {
        std::vector<float> out(2 * 4410);
        // A sound may not be ready yet, so silence is tried again every 10 ms.
        for (int tries = 0; tries < 400; ++tries) {
            mixer.update();
            mixer.render(out.data(), 4410);
            double sum = 0;
            for (float s : out)
                sum += static_cast<double>(s) * s;
            // Sound ends the wait at once. Lasting silence ends it at the 22nd try, after about
            // 0.2 s, so a muted mixer gives a level of 0 and does not wait on.
            if (sum > 0 || tries > 20) {
                // Past the attack: measure a steady part of the tone.
                mixer.render(out.data(), 4410);
                sum = 0;
                for (float s : out)
                    sum += static_cast<double>(s) * s;
                // The mean runs over the samples of both channels, and being a root it scales
                // directly with the volume: half the volume gives half the level.
                return std::sqrt(sum / static_cast<double>(out.size()));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    qmtest::TempDir data;
    std::unique_ptr<Engine> engine;
};

TEST_F(DesktopOptions, TheMixedLevelFollowsEachGroupsVolumeAndSoundOffSilencesBoth) {
    desktop::AudioMixer mixer(*engine, desktop::AudioMixer::Output::Pulled);
    source("music_tone");
    engine->step(1.f / 60);
    // The level at the default volumes. Later levels are divided by it, so the test does not
    // depend on how loud the clip itself is.
    const double full = level(mixer);
    ASSERT_GT(full, 0.01) << "the tone is heard";

    options(50, 100);
    EXPECT_NEAR(level(mixer) / full, 0.5, 0.02) << "music at 50 %";
    options(20, 100);
    EXPECT_NEAR(level(mixer) / full, 0.2, 0.02) << "music at 20 %";

    source("effect_tone");
    engine->step(1.f / 60);
    options(0, 100);
    const double effectsOnly = level(mixer);
    // The ratio of 1 compares the effect tone with the music tone, so the two test clips have to
    // be equally loud.
    EXPECT_NEAR(effectsOnly / full, 1, 0.02) << "the effects keep their volume";
    options(0, 30);
    EXPECT_NEAR(level(mixer) / full, 0.3, 0.02);

    // The stored "sound" keeps its meaning: 1 silences everything, whatever the volumes say.
    options(100, 100);
    engine->settings().setInt("sound", 1);
    EXPECT_EQ(level(mixer), 0);
    // Only the value 1 mutes. With 2 both tones play at full volume, which is louder than the
    // music alone.
    engine->settings().setInt("sound", 2);
    EXPECT_GT(level(mixer), full);
}

// Fills in only the type and the scancode; the other fields of the event are zero.
SDL_Event keyEvent(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

TEST_F(DesktopOptions, AReboundKeyMovesAndTheOldOneNoLonger) {
    desktop::InputMapper mapper(*engine, {});
    const desktop::UiPainter painter;
    // Presses the key, steps a frame and reads the axis while it is still down. The release and
    // the second step follow so that no key stays held into the next reading.
    const auto vertical = [&](SDL_Scancode code) {
        mapper.handle(keyEvent(code, true), painter);
        mapper.apply();
        engine->step(1.f / 60);
        const float v = Input::getAxisRaw("Vertical");
        mapper.handle(keyEvent(code, false), painter);
        mapper.apply();
        engine->step(1.f / 60);
        return v;
    };
    EXPECT_EQ(vertical(SDL_SCANCODE_W), 1);
    EXPECT_EQ(vertical(SDL_SCANCODE_I), 0);

    // The options panel asks for the next key; the mapper hands it over instead of moving.
    auto& bindings = engine->service<InputBindingsService>();
    bindings.beginCapture(BindDevice::Keyboard);
    // The press is taken by the capture, so the axis stays at 0.
    EXPECT_EQ(vertical(SDL_SCANCODE_I), 0);
    ASSERT_EQ(bindings.takeCaptured(), "I");
    auto& store = engine->service<options::OptionsStore>();
    auto o = store.current();
    // Capturing a key does not bind it. The name has to be written into the options and stored
    // before the mapper follows it. Slot 0 held W; the arrow key in the other slot is untouched.
    bindInput(o.bindings, BindDevice::Keyboard, BindAction::MoveForward, 0, "I");
    store.set(o);

    EXPECT_EQ(vertical(SDL_SCANCODE_W), 0) << "the old key no longer moves";
    EXPECT_EQ(vertical(SDL_SCANCODE_I), 1) << "the new one does";
    EXPECT_EQ(vertical(SDL_SCANCODE_UP), 1) << "the second key stays";

    // Escape cancels a capture and reaches nothing else.
    bindings.beginCapture(BindDevice::Keyboard);
    mapper.handle(keyEvent(SDL_SCANCODE_ESCAPE, true), painter);
    EXPECT_FALSE(bindings.capturing());
    // A cancelled capture leaves nothing to take, so Escape cannot end up as a binding by this
    // route.
    EXPECT_FALSE(bindings.takeCaptured());
}

TEST_F(DesktopOptions, MouseLookFollowsTheSensitivityAndTheInversion) {
    desktop::InputMapper mapper(*engine, {});
    const desktop::UiPainter painter;
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_RIGHT;
    // Pressed once and not released, so both readings below are taken with the right button held.
    mapper.handle(press, painter);
    const auto lookY = [&] {
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        // SDL counts downwards as positive, so this is a move of 10 towards the player.
        move.motion.yrel = 10;
        mapper.handle(move, painter);
        engine->step(1.f / 60);
        return Input::getAxisRaw("Mouse Y");
    };
    const float plain = lookY();
    EXPECT_LT(plain, 0) << "the mouse moved down looks down";
    auto& store = engine->service<options::OptionsStore>();
    auto o = store.current();
    o.bindings.mouseSensitivity = 2;
    o.bindings.mouseInvertY = true;
    store.set(o);
    // Sensitivity 2 doubles the value and the inversion flips its sign: a reading of -0.5 would
    // become 1.
    EXPECT_FLOAT_EQ(lookY(), -2 * plain);
}

} // namespace
