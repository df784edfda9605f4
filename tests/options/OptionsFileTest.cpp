// The options file: what a damaged, foreign or hand-edited file does, and what the store keeps
// of the game's own files when it replaces one.

#include "options/OptionsFile.h"

#include "options/OptionsStore.h"
#include "platform/audio/AudioOutput.h"
#include "platform/camera/CameraRig.h"
#include "platform/core/Files.h"
#include "platform/core/Find.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/input/Bindings.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

#include <cmath>
#include <fstream>
#include <gmock/gmock.h>

using ::testing::HasSubstr;
using namespace options;

namespace {

// Uses values that differ from the defaults, so a field lost in writing or reading would come back
// as its default and break the comparison.
TEST(OptionsFile, WhatIsWrittenReadsBackTheSame) {
    GameOptions o;
    o.musicVolume = 30;
    o.fovOffset = -7;
    o.shadows = ShadowSetting::Low;
    o.textSize = TextSize::Largest;
    o.instantDialogue = true;
    platform::bindInput(o.bindings, platform::BindDevice::Keyboard, platform::BindAction::Jump, 0,
                        "J");
    o.bindings.mouseSensitivity = 2.5f;
    const ReadOptions r = parseOptions(formatOptions(o), "options.json");
    EXPECT_FALSE(r.unusable);
    // The streamed text is evaluated when the check fails, which means that a warning exists, so
    // front() is not called on an empty list.
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    EXPECT_EQ(r.options, o);
    EXPECT_THAT(formatOptions(o), ::testing::StartsWith("{\n  \"version\": 1,"));
}

TEST(OptionsFile, UnusableFilesSayWhyAndGiveTheDefaults) {
    // Covers text that does not parse, a document that is not an object, a version that is absent
    // or of the wrong type, and versions above and below the one that is read. The string "1"
    // counts as no version number, so it is not converted.
    const std::pair<const char*, const char*> cases[] = {
        {"", "options.json is damaged"},
        {"{\"version\": 1, \"musicVolume\": 5", "options.json is damaged"},
        {"[1, 2]", "options.json is damaged"},
        {"{\"musicVolume\": 5}", "has no version number"},
        {"{\"version\": \"1\"}", "has no version number"},
        {"{\"version\": 2, \"musicVolume\": 5}",
         "has version 2; this game reads 1 (it was written by a newer game)"},
        {"{\"version\": 0}", "has version 0; this game reads 1"},
    };
    for (const auto& [text, why] : cases) {
        const ReadOptions r = parseOptions(text, "options.json");
        // Stops the test when no reason is given, because the next check dereferences it.
        ASSERT_TRUE(r.unusable) << text;
        EXPECT_THAT(*r.unusable, HasSubstr(why)) << text;
        // Nothing is salvaged from an unusable file. The version 2 text holds a readable
        // musicVolume of 5, yet the result equals the plain defaults.
        EXPECT_EQ(r.options, GameOptions{}) << text;
    }
}

TEST(OptionsFile, OddValuesAreClampedOrDefaultedEachWithAWarning) {
    // Numbers outside their range move to the nearest limit, while values of the wrong kind or an
    // unknown word leave the default. Both sorts stand in one file to show that a bad entry does
    // not disturb its neighbours or make the file unusable.
    const ReadOptions r = parseOptions(R"({"version": 1, "musicVolume": 250, "effectsVolume": -3,
        "fovOffset": 40, "renderScale": 10, "frameCap": 7, "controlsSize": "big",
        "mouseSensitivity": 9, "shadows": "ultra", "vsync": 1, "extra": true,
        "keys": {"jump": ["K"], "fly": ["F"], "run": "Left Shift"}, "controller": {"jump": 3}})",
                                       "options.json");
    EXPECT_FALSE(r.unusable);
    const GameOptions& o = r.options;
    EXPECT_EQ(o.musicVolume, 100);
    EXPECT_EQ(o.effectsVolume, 0);
    EXPECT_EQ(o.fovOffset, 10);
    EXPECT_EQ(o.renderScale, 50);
    // The cap goes up to the lowest real limit and not to 0, which is the setting for no cap at
    // all.
    EXPECT_EQ(o.frameCap, 30);
    EXPECT_EQ(o.controlsSize, 100) << "a value of the wrong kind keeps the default";
    EXPECT_FLOAT_EQ(o.bindings.mouseSensitivity, 3);
    EXPECT_EQ(o.shadows, ShadowSetting::High);
    // The number 1 is not accepted as true. The value is true here because that is the default,
    // and the warning list below shows that the entry was refused.
    EXPECT_TRUE(o.vsync);
    EXPECT_EQ(o.bindings.keys[static_cast<int>(platform::BindAction::Jump)][0], "K");
    // The file gives a bare string where a list is required. The text equals the default binding,
    // so this value alone does not tell refusal from acceptance; the keys/run warning does.
    EXPECT_EQ(o.bindings.keys[static_cast<int>(platform::BindAction::Run)][0], "Left Shift");
    EXPECT_EQ(o.bindings.pad[static_cast<int>(platform::BindAction::Jump)], "A");
    const char* expected[] = {
        "options.json: musicVolume 250 is out of range 0 to 100; 100 is used",
        "options.json: effectsVolume -3 is out of range 0 to 100; 0 is used",
        "options.json: fovOffset 40 is out of range -10 to 10; 10 is used",
        "options.json: renderScale 10 is out of range 50 to 100; 50 is used",
        "options.json: frameCap 7 is out of range 30 to 240; 30 is used",
        "options.json: controlsSize must be a whole number; the default is used",
        "options.json: mouseSensitivity 9 is out of range 0.1 to 3; 3 is used",
        "options.json: shadows must be one of \"off\", \"low\", \"high\"; the default is used",
        "options.json: vsync must be true or false; the default is used",
        "options.json: unknown key extra is ignored",
        "options.json: keys/fly must be an action (moveForward ... skip); the default is used",
        "options.json: keys/run must be a list of up to two key names; the default is used",
        "options.json: controller/jump must be a button or stick name; the default is used",
    };
    // The loop finds each expected text wherever it stands, so the order of the warnings is left
    // open. The size check after it rules out extra ones, such as a warning for the valid jump
    // key.
    for (const char* w : expected)
        EXPECT_THAT(r.warnings, ::testing::Contains(std::string(w)));
    EXPECT_EQ(r.warnings.size(), std::size(expected));
}

// Gives each test an options file in the fixture's data folder. Tests that need a restart build
// further OptionsStore objects on the same engine, since a new store knows nothing but what it
// reads from the file.
class OptionsStoreTest : public qmtest::GameFixture {
protected:
    std::filesystem::path file() const { return data.path() / kOptionsFileName; }
    // The temporary stream is destroyed at the end of the statement, which closes the file, so the
    // text is on disk before a store opens it.
    void write(const std::string& text) { std::ofstream(file()) << text; }
    OptionsStore& store() { return engine->service<OptionsStore>(); }
};

TEST_F(OptionsStoreTest, ADamagedOrNewerFileIsReportedOnceKeptAsideAndReplaced) {
    engine->settings().setInt("coin", 2500);
    engine->settings().setInt("Activity", 3);
    // Flushed so that the progress is in its file before the bytes are taken for the comparison at
    // the end.
    engine->settings().flush();
    const auto progress = platform::readFile(engine->settings().file());
    // One text is cut off in the middle of a key, the other is well formed but has a version above
    // the one this game reads. Both must take the same way out.
    for (const std::string& bad : {std::string("{\"version\": 1, \"musicV"),
                                   std::string("{\"version\": 7, \"musicVolume\": 20}")}) {
        write(bad);
        // Cleared on each pass, so that the count of one report belongs to this file and not to
        // the pass before.
        log.clear();
        OptionsStore fresh(*engine);
        fresh.open(file(), false);
        EXPECT_EQ(fresh.current(), GameOptions{});
        EXPECT_EQ(log.count("Options: "), 1) << bad;
        EXPECT_TRUE(log.contains(platform::LogLevel::Warning, "the defaults are used and the old "
                                                              "file is kept as"));
        // Both passes use the same .bad name, so the second kept file takes the place of the
        // first.
        EXPECT_EQ(platform::readFile(file().string() + ".bad"), bad) << "nothing is lost";
        // The file at the normal path must parse again, otherwise the next start would report the
        // same damage once more.
        EXPECT_FALSE(parseOptions(*platform::readFile(file()), "x").unusable) << "replaced";
    }
    EXPECT_EQ(platform::readFile(engine->settings().file()), progress) << "the game's progress";
    EXPECT_EQ(engine->settings().getInt("coin"), 2500);
}

TEST_F(OptionsStoreTest, OutOfRangeValuesAreClampedAndTheFileRewrittenClamped) {
    // The value 140 needs clamping and 40 does not, so the test also shows that a good value
    // survives the rewrite.
    write(R"({"version": 1, "musicVolume": 140, "effectsVolume": 40})");
    store().open(file(), false);
    EXPECT_EQ(store().current().musicVolume, 100);
    EXPECT_EQ(store().current().effectsVolume, 40);
    EXPECT_TRUE(log.contains(platform::LogLevel::Warning,
                             "musicVolume 140 is out of range 0 to 100; 100 is used"));
    EXPECT_EQ(parseOptions(*platform::readFile(file()), "x").options.musicVolume, 100);
    // Opening also passes the values on to the audio output, which works with fractions, so 40
    // percent becomes 0.4.
    EXPECT_FLOAT_EQ(engine->service<platform::AudioOutput>().volumes().effects, 0.4f);
}

TEST_F(OptionsStoreTest, AChangeIsAppliedAndStoredAndResetStartsFromTheDefaults) {
    store().open(file(), false);
    GameOptions o = store().current();
    o.musicVolume = 50;
    o.cameraShake = false;
    o.fovOffset = 6;
    platform::bindInput(o.bindings, platform::BindDevice::Keyboard,
                        platform::BindAction::MoveForward, 0, "I");
    // One call both hands the options to the services and writes the file. The next four checks
    // read the services, and the store opened after them reads the file.
    store().set(o);
    EXPECT_FLOAT_EQ(engine->service<platform::AudioOutput>().volumes().music, 0.5f);
    // Turning camera shake off is carried out as an impulse scale of 0, so impulses may still be
    // sent without moving the camera.
    EXPECT_EQ(engine->service<platform::CameraRig>().impulseScale(), 0);
    EXPECT_EQ(engine->service<platform::CameraRig>().fieldOfViewOffset(), 6);
    EXPECT_EQ(engine->service<platform::InputBindingsService>().bindings(), o.bindings);

    OptionsStore again(*engine);
    again.open(file(), false);
    EXPECT_EQ(again.current(), o) << "the change is still there after a restart";

    OptionsStore reset(*engine);
    // With true as the second argument the stored change is not taken over. The file is rewritten
    // too, so a later start without the reset also gets the defaults.
    reset.open(file(), true);
    EXPECT_EQ(reset.current(), GameOptions{});
    EXPECT_EQ(parseOptions(*platform::readFile(file()), "x").options, GameOptions{});
}

// The store is not opened here, which leaves it without a file. Setting options must then work in
// memory and create nothing on disk.
TEST_F(OptionsStoreTest, HeadlessRunsWriteNothingAndLeaveTheKitsAsTheyAre) {
    GameOptions o;
    o.musicVolume = 10;
    store().set(o);
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_FALSE(store().persistent());
    EXPECT_EQ(engine->service<platform::CameraRig>().fieldOfViewOffset(), 0);
}

} // namespace

namespace {

// Runs the store against a loaded level, so that the effect on real texts, images and sizes can be
// measured.
class OptionsInLevelTest : public OptionsStoreTest {
protected:
    void SetUp() override {
        OptionsStoreTest::SetUp();
        const auto r = engine->scenes().loadNow("Controller");
        ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
        frames(1);
    }
    // Takes the first match among the loaded scenes. A missing path is recorded as a failure and
    // the first root object is returned in its place, since a reference cannot be null.
    platform::GameObject& at(const char* path) {
        platform::GameObject* go = nullptr; // active or not
        for (const auto& s : engine->scenes().loaded())
            if (!go) go = s->find(path);
        EXPECT_TRUE(go) << path;
        return go ? *go : *scene->rootObjects().front();
    }
    int fontOf(const char* path) { return at(path).getComponent<platform::Text>()->fontSize; }
    // Visits the objects without stopping early, because the callback returns false, and so gives
    // a total that can be compared before and after a change.
    std::size_t countObjects() {
        std::size_t n = 0;
        platform::forEachObject([&](platform::GameObject&) {
            ++n;
            return false;
        });
        return n;
    }
};

TEST_F(OptionsInLevelTest, TextsControlsAndContrastFollowAndComeBackExactly) {
    // The original sizes and colours are read before any option is set, as later checks are made
    // against these and not against fixed numbers.
    const int dialogue = fontOf("HUD/DialogueBox/Text");
    const int action = fontOf("HUD/Controls/ActionButton/Label");
    const float box = at("HUD/DialogueBox").getComponent<platform::RectTransform>()->sizeDelta.y;
    const float jumpAlpha = at("HUD/Controls/JumpButton").getComponent<platform::Image>()->color.a;
    const platform::Color buttonColor =
        at("HUD/Controls/ActionButton").getComponent<platform::Image>()->color;
    const float buttonSize =
        at("HUD/Controls/ActionButton").getComponent<platform::RectTransform>()->sizeDelta.x;
    const std::size_t objects = countObjects();
    GameOptions o;
    o.textSize = TextSize::Largest;
    o.controlsSize = 150;
    o.controlsOpacity = 50;
    o.highContrast = true;
    store().set(o);
    // Sizes are whole numbers, so the product is rounded to the nearest one, with halves going
    // away from zero. A size of 21 would give 31.5 and so 32.
    EXPECT_EQ(fontOf("HUD/DialogueBox/Text"), std::lround(dialogue * 1.5));
    EXPECT_EQ(fontOf("HUD/Controls/ActionButton/Label"), std::lround(action * 1.5));
    EXPECT_FLOAT_EQ(at("HUD/DialogueBox").getComponent<platform::RectTransform>()->sizeDelta.y,
                    box * 1.5f);
    EXPECT_FLOAT_EQ(at("HUD/Controls/JumpButton").transform().localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(at("HUD/Controls/JumpButton").getComponent<platform::Image>()->color.a,
                    jumpAlpha * 0.5f);
    // The ring is the button's own image grown in the contrast colour, its label the inner disc:
    // the level keeps the same objects.
    const auto* ring = at("HUD/Controls/ActionButton").getComponent<platform::Image>();
    // Kept for the checks at the end of the test, so the label's image has to stay the same
    // component through the changes of options that follow.
    const auto* disc = at("HUD/Controls/ActionButton/Label").getComponent<platform::Image>();
    ASSERT_TRUE(disc);
    EXPECT_TRUE(disc->enabled());
    EXPECT_EQ(disc->color, buttonColor);
    EXPECT_NE(ring->color, buttonColor);
    EXPECT_FLOAT_EQ(
        at("HUD/Controls/ActionButton").getComponent<platform::RectTransform>()->sizeDelta.x,
        buttonSize + 28);
    EXPECT_EQ(objects, countObjects());

    // Goes between the defaults and Largest, Large, Largest. Scaling the current size and not the
    // original would let rounding errors add up over these rounds, and the exact comparisons below
    // would fail.
    for (int i = 0; i < 3; ++i) { // back and forth: no drift
        store().set(GameOptions{});
        o.textSize = i % 2 ? TextSize::Large : TextSize::Largest;
        store().set(o);
    }
    store().set(GameOptions{});
    EXPECT_EQ(fontOf("HUD/DialogueBox/Text"), dialogue);
    EXPECT_EQ(fontOf("HUD/Controls/ActionButton/Label"), action);
    EXPECT_FLOAT_EQ(at("HUD/Controls/JumpButton").transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(at("HUD/Controls/JumpButton").getComponent<platform::Image>()->color.a,
                    jumpAlpha);
    // The label's image remains as a component and is just switched off, which is why the pointer
    // can still be used here.
    EXPECT_FALSE(disc->enabled());
    EXPECT_EQ(ring->color, buttonColor);
    EXPECT_FLOAT_EQ(
        at("HUD/Controls/ActionButton").getComponent<platform::RectTransform>()->sizeDelta.x,
        buttonSize);
}

} // namespace
