/*
 * These tests run a real engine on a small scene written as JSON and check how the UI manager
 * drives the HUD's fades, panels, sounds, coins and scene loads. Nearly every test calls load()
 * first, which puts the scene in the temporary data folder, loads it and steps one frame. The test
 * then calls the manager's methods directly, steps frames of a chosen length and reads the result
 * from scene objects, stored settings, the list of played clips or the log. The level index and
 * the check flag are static and shared by all tests, so each test that reads them sets them first.
 */
#include "app/Registration.h"
#include "character/ControllerInputManager.h"
#include "core/ActivityManager.h"
#include "core/GameManager.h"
#include "core/ServiceCalls.h"
#include "core/UIManager.h"
#include "frontend/level_selection_script.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Time.h"
#include "platform/ui/Click.h"
#include "support/GameFixture.h"

#include <fstream>
#include <gmock/gmock.h>
#include <set>

using namespace platform;
using AS::ActivityManager;
using AS::UIManager;

namespace {

// The HUD of a gameplay scene with every field of the manager set.
constexpr const char* kHudScene = R"({ "scene": "Hud", "objects": [
    { "id": "gm", "name": "GM", "components": [ { "type": "AS.GameManager", "Player": { "ref": "player" } } ] },
    { "id": "player", "name": "Player", "components": [ { "type": "Animator" }, { "type": "AS.ControllerInputManager" } ] },
    { "id": "sounds", "name": "Sounds", "children": [
        { "id": "click", "name": "Click", "components": [ { "type": "AudioSource", "enabled": false,
            "clip": { "asset": "sounds/hud_click.sound.json" } } ] },
        { "id": "music", "name": "Music", "components": [ { "type": "AudioSource", "loop": true,
            "clip": { "asset": "sounds/level_music.sound.json" } } ] },
        { "id": "jingle", "name": "Jingle", "components": [ { "type": "AudioSource", "playOnAwake": false,
            "clip": { "asset": "sounds/mission_complete.sound.json" } } ] } ] },
    { "id": "hud", "name": "HUD", "components": [ { "type": "Canvas" } ], "children": [
        { "id": "controls", "name": "Controls", "components": [ { "type": "CanvasGroup" } ], "children": [
            { "id": "action", "name": "Action", "components": [ { "type": "Button" } ] } ] },
        { "id": "complete", "name": "Complete", "active": false },
        { "id": "failed", "name": "Failed", "active": false },
        { "id": "pause", "name": "Pause", "active": false },
        { "id": "loading", "name": "Loading", "active": false, "children": [
            { "id": "slider", "name": "Slider", "components": [ { "type": "Slider" } ] },
            { "id": "percent", "name": "Percent", "components": [ { "type": "Text" } ] } ] } ] },
    { "id": "ui", "name": "UI", "components": [ { "type": "AS.UIManager",
        "ActionButton": { "ref": "action" }, "ControlsGroup": { "ref": "controls" },
        "MissionCompletePanel": { "ref": "complete" }, "MissionFailedPanel": { "ref": "failed" },
        "Loading": { "ref": "loading" }, "LoadingSlider": { "ref": "slider" },
        "LoadingText": { "ref": "percent" }, "pause_panel": { "ref": "pause" },
        "button_click_sound": { "ref": "click" }, "background_sound": { "ref": "music" },
        "com": { "ref": "jingle" } } ] } ] })";

} // namespace

// The tests find objects by paths such as HUD/Controls/Action, so renaming anything in the scene
// text above means changing those paths too.
class UIManagerTest : public qmtest::GameFixture {
protected:
    // May be called more than once in a test. Each call loads the scene afresh and points ui at
    // the new manager, so references to objects taken before the call must not be used after it.
    void load() {
        const auto file = data.path() / "Hud.scene.json";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the loader opens it.
        std::ofstream(file) << kHudScene;
        auto r = engine->scenes().loadNow(file.string());
        ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
        ui = UIManager::Instance();
        ASSERT_NE(ui, nullptr);
        frames(1); // the init pass
    }
    // The result of find is dereferenced at once, so the path must name an object of the active
    // scene. Inactive objects are looked up this way too, such as HUD/Complete before it is shown.
    GameObject& object(const std::string& path) {
        return *engine->scenes().activeScene()->find(path);
    }
    float alpha() { return ui->ControlsGroup->alpha(); }
    bool canControl() { return AS::GameManager::Instance()->Controller->CanControl; }
    // Returns the clip names in the order they were played. The list lives in the audio service,
    // not in the scene, so it carries over a reload until clear() is called.
    std::vector<std::string> heard() {
        std::vector<std::string> out;
        for (const auto& s : engine->service<AudioOutput>().played())
            out.push_back(s.clip);
        return out;
    }

    // Borrowed from the loaded scene, which owns the component. It is null until load() has run
    // and is no longer valid once another scene has replaced that one.
    UIManager* ui = nullptr;
};

TEST_F(UIManagerTest, ControlsStartInvisibleAndFadeInOverOneSecond) {
    load();
    EXPECT_FALSE(object("HUD/Controls/Action").activeSelf())
        << "the action button is hidden at init";
    // A small margin rather than zero, because the frame stepped by load() may already have moved
    // the fade a little.
    EXPECT_LT(alpha(), 0.05f);
    // 29 frames of 0.02 s are 0.58 s, and the frame from load() comes on top, hence about 0.6 on a
    // fade that takes one second.
    frames(29, 0.02f);
    EXPECT_NEAR(alpha(), 0.6f, 0.03f);
    // Together with the 29 frames before, this makes 50 frames of 0.02 s, exactly the full second.
    frames(21, 0.02f);
    EXPECT_FLOAT_EQ(alpha(), 1.f);
    frames(10, 0.02f);
    EXPECT_FLOAT_EQ(alpha(), 1.f) << "never overshoots";
}

TEST_F(UIManagerTest, FocusTakesControlAndReversesTheFadeAtOnce) {
    load();
    // Half a second of fading, so the focus change arrives in the middle, where both a jump to an
    // end and a wrong direction would show.
    frames(25, 0.02f);
    const float halfway = alpha();
    ASSERT_GT(halfway, 0.4f);
    ASSERT_LT(halfway, 0.6f);
    ui->Focus(true);
    EXPECT_TRUE(ui->isFocus);
    EXPECT_FALSE(canControl());
    EXPECT_FALSE(ui->ControlsGroup->blocksRaycasts);
    frames(1, 0.02f);
    EXPECT_LT(alpha(), halfway) << "the alpha falls from where it was";
    // With the frame above this is 31 frames or 0.62 s. The fade started below 0.6 and falls by 1
    // per second, so it must have reached zero.
    frames(30, 0.02f);
    EXPECT_FLOAT_EQ(alpha(), 0.f);

    ui->Focus(false);
    EXPECT_TRUE(canControl());
    EXPECT_TRUE(ui->ControlsGroup->blocksRaycasts);
    // A fade from zero needs 50 frames of 0.02 s; the extra one absorbs rounding in the summed
    // steps.
    frames(51, 0.02f);
    EXPECT_FLOAT_EQ(alpha(), 1.f);
}

TEST_F(UIManagerTest, OnlyStoredSoundOneSwitchesTheSoundObjectsOff) {
    struct Case {
        int stored; // -1: never written
        bool on;
    };
    for (const Case c : {Case{-1, true}, Case{0, true}, Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE(c.stored);
        // Settings outlive the scene, so the key has to be deleted to test the state of a player
        // who never touched the option.
        if (c.stored < 0)
            engine->settings().deleteKey("sound");
        else
            engine->settings().setInt("sound", c.stored);
        // All cases share one engine. Without this, the music heard in an earlier case would still
        // be listed in the last one, where silence is expected.
        engine->service<AudioOutput>().clear();
        load();
        EXPECT_EQ(object("Sounds/Click").activeSelf(), c.on);
        EXPECT_EQ(object("Sounds/Music").activeSelf(), c.on);
        frames(1);
        // Only the music can be heard here: the click's source is disabled and the jingle does not
        // play on awake.
        EXPECT_EQ(heard(),
                  c.on ? std::vector<std::string>{"level_music"} : std::vector<std::string>{})
            << "music switched off as the scene wakes is never heard";
    }
}

TEST_F(UIManagerTest, MissionCompleteShowsThePanelPaysAndTakesFocusEachTime) {
    load();
    // 1.2 s, longer than the fade in, so the controls stand at exactly 1 when the mission ends and
    // the fall below can be measured from there.
    frames(60, 0.02f);
    ui->MissionComplete(0);
    EXPECT_TRUE(object("HUD/Complete").activeSelf());
    EXPECT_FALSE(object("Sounds/Music").activeSelf());
    EXPECT_FALSE(object("Sounds/Click").activeSelf());
    EXPECT_TRUE(ui->isFocus);
    EXPECT_FALSE(canControl());
    EXPECT_EQ(engine->settings().getInt("coin"), 500);
    frames(1, 0.02f);
    EXPECT_THAT(heard(), ::testing::Contains("mission_complete"));
    // With the frame before, 25 frames of 0.02 s have passed since the mission ended: half a
    // second, so half the alpha.
    frames(24, 0.02f);
    EXPECT_NEAR(alpha(), 0.5f, 0.03f);
    frames(26, 0.02f);
    EXPECT_FLOAT_EQ(alpha(), 0.f) << "the controls are gone after one second";

    // The panel is already up, yet the call pays again: 500 and 500 make 1000. The method itself
    // does not guard against being called twice for one mission.
    ui->MissionComplete(0);
    EXPECT_EQ(engine->settings().getInt("coin"), 1000);
}

TEST_F(UIManagerTest, WithSoundOffTheJingleStaysSilentToo) {
    // Stored before load(), because the sound objects are switched on or off while the scene
    // wakes.
    engine->settings().setInt("sound", 1);
    load();
    ui->MissionComplete(0);
    frames(2);
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(engine->settings().getInt("coin"), 500);
}

TEST_F(UIManagerTest, FailedAndPausePanels) {
    load();
    ui->MissionFailed();
    EXPECT_TRUE(object("HUD/Failed").activeSelf());
    EXPECT_FALSE(object("Sounds/Music").activeSelf());
    EXPECT_TRUE(ui->isFocus);
    EXPECT_EQ(engine->settings().getInt("coin"), 0);
    EXPECT_EQ(ads, 0) << "the ad belongs to the activity, not the panel";

    // Undoes what the failed panel did. The music must be on again here, otherwise the checks
    // after pause() would pass even if pause() left the sounds alone.
    ui->Focus(false);
    ui->sound();
    ASSERT_TRUE(object("Sounds/Music").activeSelf());
    ui->pause();
    EXPECT_TRUE(object("HUD/Pause").activeSelf());
    EXPECT_FALSE(object("Sounds/Music").activeSelf());
    EXPECT_FALSE(object("Sounds/Click").activeSelf());
    EXPECT_EQ(ads, 1);
    EXPECT_EQ(Time::timeScale(), 1.f) << "pause leaves the time scale to the scene's buttons";
}

TEST_F(UIManagerTest, RestartAndNextAdjustTheLevelIndex) {
    // Next leaves the index unless it was held at the last level (4 with check): then 1 or 2.
    struct Case {
        int level;
        bool check;
        int restartLevel;
    };
    // Without check, Restart steps back one level, 2 to 1 and 4 to 3, but not below 0. With check
    // set the index already names the level to repeat, so 4 stays 4 and 1 stays 1.
    const Case cases[] = {{2, false, 1}, {4, true, 4}, {4, false, 3}, {1, true, 1}, {0, false, 0}};
    load();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", check " << c.check);
        level_selection_script::level = c.level;
        ActivityManager::check = c.check;
        ui->Restart();
        EXPECT_EQ(level_selection_script::level, c.restartLevel);
        // Restart uses the flag up: it is false afterwards whether it was set or not.
        EXPECT_FALSE(ActivityManager::check);

        // Restart has just changed both statics, so they are set again to give Next the same
        // starting point.
        level_selection_script::level = c.level;
        ActivityManager::check = c.check;
        ui->Next();
        // Both conditions are needed. Level 4 without check and level 1 with check leave the index
        // and the flag as they were.
        if (c.level == 4 && c.check) {
            EXPECT_THAT(level_selection_script::level, ::testing::AnyOf(1, 2));
            EXPECT_FALSE(ActivityManager::check);
        } else {
            EXPECT_EQ(level_selection_script::level, c.level) << "already points to the next level";
            EXPECT_EQ(ActivityManager::check, c.check);
        }
    }
}

TEST_F(UIManagerTest, NextAfterTheLastLevelPicksOnlyTheSecondOrThirdLevelAndBothComeUp) {
    load();
    std::set<int> seen;
    // The pick is random. If both levels are equally likely, 64 draws miss one of them about once
    // in 2^63 runs, so the test does not fail by chance.
    for (int i = 0; i < 64; ++i) {
        level_selection_script::level = 4;
        ActivityManager::check = true;
        ui->Next();
        seen.insert(level_selection_script::level);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

TEST_F(UIManagerTest, LoadingPercentage) {
    struct Case {
        float progress, bar;
        const char* text;
    };
    // Progress is divided by 0.9 and held between 0 and 1: 0.45 gives 0.5, while 1 would give 1.11
    // and is cut to 1. The text rounds to the nearest percent, so two thirds reads 67% and not
    // 66%.
    for (const Case c : {Case{0, 0, "0%"}, Case{0.45f, 0.5f, "50%"}, Case{0.3f, 1.f / 3, "33%"},
                         Case{0.6f, 2.f / 3, "67%"}, Case{0.9f, 1, "100%"}, Case{1, 1, "100%"},
                         Case{-0.1f, 0, "0%"}}) {
        SCOPED_TRACE(c.progress);
        const float p = AS::loadingFraction(c.progress);
        EXPECT_NEAR(p, c.bar, 1e-6);
        EXPECT_EQ(AS::loadingPercentText(p), c.text);
    }
}

TEST_F(UIManagerTest, LoadSceneShowsTheLoadingScreenAndReplacesTheScenes) {
    const auto target = data.path() / "Target.scene.json";
    std::ofstream(target) << R"({ "scene": "Target", "objects": [ { "name": "Marker" } ] })";
    load();
    int loads = 0;
    // The comparison adds 1 for the target scene and 0 for another one, so loads counts only the
    // target.
    engine->scenes().sceneLoaded.push_back(
        [&loads](Scene& s, LoadSceneMode) { loads += s.name() == "Target"; });
    // What the loading screen shows at the end of each frame, while it is there.
    std::vector<std::string> shown;
    // Keeps a text only when it differs from the last one, so the list shows the steps of the
    // display and not the number of frames. The manager goes away with its scene, hence the null
    // check.
    engine->addSystem(FramePhase::LateSystems, [&shown] {
        if (UIManager* m = UIManager::Instance())
            if (shown.empty() || shown.back() != m->LoadingText->text)
                shown.push_back(m->LoadingText->text);
    });
    // A scene may be left while the game is paused; LoadScene has to set the clock running again,
    // or the next scene would start frozen.
    Time::setTimeScale(0);
    ui->LoadScene(target.string());
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_TRUE(object("HUD/Loading").activeSelf());

    frames(1);
    ASSERT_EQ(UIManager::Instance(), ui) << "staged, not yet activated";
    ui->LoadScene(target.string()); // a second press during the load
    EXPECT_TRUE(log.contains(LogLevel::Warning, "is loading already"));
    // The old scene is replaced during these frames, so ui must not be used after this line.
    frames(4);
    EXPECT_THAT(shown, ::testing::ElementsAre("0%", "100%"));
    ASSERT_EQ(engine->scenes().sceneCount(), 1);
    EXPECT_EQ(engine->scenes().getSceneAt(0)->name(), "Target");
    EXPECT_EQ(loads, 1) << "two presses, one load";
}

TEST_F(UIManagerTest, AFailedLoadTakesTheLoadingScreenAwayAgain) {
    load();
    // The failure is known before the call returns: the error is logged and the panel hidden
    // without a frame being stepped.
    ui->LoadScene("NoSuchScene");
    EXPECT_TRUE(log.contains(LogLevel::Error, "NoSuchScene"));
    EXPECT_FALSE(object("HUD/Loading").activeSelf());
    frames(2);
    EXPECT_EQ(UIManager::Instance(), ui);
}

TEST_F(UIManagerTest, SkipLevelWithoutAnActivityDoesNothing) {
    load();
    EXPECT_NO_THROW(ui->skiplevel());
    // The second call finds an activity manager, but one with no activity set up. It must neither
    // show the panel nor pay.
    engine->createGameObject("Manager").addComponent<ActivityManager>();
    ui->skiplevel();
    EXPECT_FALSE(object("HUD/Complete").activeSelf());
    EXPECT_EQ(engine->settings().getInt("coin"), 0);
}

TEST_F(UIManagerTest, TheManagerTicksOnlyWhileEnabled) {
    load();
    AS::GameManager* gm = AS::GameManager::Instance();
    const int ticking = gm->m_TickUpdate.count(); // the HUD and the player's input manager
    EXPECT_EQ(ticking, 2);
    ui->setEnabled(false);
    EXPECT_EQ(gm->m_TickUpdate.count(), ticking - 1);
    // The fade in has barely begun here, so ten more ticks would raise the alpha by about 0.2. An
    // unchanged value shows that the manager really stopped.
    const float held = alpha();
    frames(10, 0.02f);
    EXPECT_FLOAT_EQ(alpha(), held);
    ui->setEnabled(true);
    // Enabling subscribes exactly once more; a count of 3 would mean the fade runs twice per
    // frame.
    EXPECT_EQ(gm->m_TickUpdate.count(), ticking);
}
