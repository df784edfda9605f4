#include "app/Registration.h"
#include "core/ActivityManager.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/ServiceCalls.h"
#include "core/UIManager.h"
#include "frontend/level_selection_script.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Click.h"
#include "support/EngineFixture.h"
#include "support/RunExe.h"

#include <functional>
#include <gmock/gmock.h>
#include <string>

using namespace platform;
using AS::ActivityManager;
using qmtest::expectInOrder;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(MissionFlowScenario, FromTheSplashScreenThroughTheFirstLevelToTheSecond) {
    qmtest::TempDir data;
    const auto r =
        qmtest::runQuillmoor("run --scene Splash --data-dir '" + data.path().string() +
                             "' --scenario tests/app/scenarios/mission_flow_splash.jsonl");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    expectInOrder(r.output, {
                                "[probe] scenes = MainMenu",
                                "[probe] scenes = LevelSelection",
                                "[probe] Canvas/Levels/Level1 Button.isInteractable = true",
                                "[probe] Canvas/Levels/Level2 Button.isInteractable = false",
                                "[info] Groceries Activity Start",
                                "[probe] scenes = House, Controller",
                                "[probe] level_selection_script.level = 0",
                                "[info] Groceries Activity Completed",
                                "[info] Groceries skip",
                                "[info] complete level No.01",
                                "[probe] HUD/MissionCompletePanel GameObject.activeSelf = true",
                                "[probe] setting coin = 500",
                                "[probe] AS.UIManager.isFocus = true",
                                "[probe] HUD/Controls CanvasGroup.alpha = 0",
                                "[info] Laundry Activity Start",
                                "[probe] scenes = House, Controller",
                                "[probe] level_selection_script.level = 1",
                                "[probe] setting Activity = 1",
                                "[probe] HUD/MissionCompletePanel GameObject.activeSelf = false",
                            });
    EXPECT_THAT(r.output, Not(HasSubstr("[warning]")));
    EXPECT_THAT(r.output, Not(HasSubstr("[error]")));
}

TEST(MissionFlowScenario, SoundSwitchedOffInTheMenuLeavesTheLevelsSoundObjectsOff) {
    qmtest::TempDir data;
    const auto r =
        qmtest::runQuillmoor("run --scene MainMenu --data-dir '" + data.path().string() +
                             "' --scenario tests/app/scenarios/mission_flow_sound_off.jsonl");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    expectInOrder(r.output, {
                                "[probe] setting sound = 1",
                                "[probe] scenes = House, Controller",
                                "[probe] Sounds/ButtonClick GameObject.activeSelf = false",
                                "[probe] Sounds/BackgroundMusic GameObject.activeSelf = false",
                            });
}

// The buttons of the gameplay scene's panels, pressed as a player would, on the shipped scenes.
class MissionPanelsTest : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        app::registerAllTypes();
        EngineFixture::SetUp();
        game::resetGameStatics();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        game::resetGameStatics();
    }

    // Enters the level scene as the level selection does and waits until the activity runs.
    void enterLevel(int level) {
        level_selection_script::level = level;
        ASSERT_TRUE(engine->scenes().loadNow("House").ok());
        frames(10);
        ASSERT_TRUE(running()) << "no activity started";
        waitForHud();
    }
    // A player can press nothing before the loading cover and the fader uncover the HUD.
    void waitForHud() {
        const auto* skip = engine->scenes()
                               .getSceneByName("Controller")
                               ->find("HUD/Controls/SkipButton")
                               ->getComponent<Button>();
        for (int i = 0; i < 600 && !ui::refusalOf(*skip).empty(); ++i)
            frames(1);
        ASSERT_EQ(ui::refusalOf(*skip), "");
    }
    bool running() const {
        ActivityManager* m = ActivityManager::Instance();
        return m && m->currentActivity && m->currentActivity->gameObject().activeSelf();
    }
    std::string scenes() const {
        std::string out;
        for (const auto& s : engine->scenes().loaded())
            out += (out.empty() ? "" : ", ") + s->name();
        return out;
    }
    bool active(const std::string& path) const {
        GameObject* go = engine->scenes().getSceneByName("Controller")->find(path);
        return go && go->activeInHierarchy();
    }
    bool click(const std::string& path) { return static_cast<bool>(ui::click(path)); }
    int unlocked() { return engine->settings().getInt("Activity"); }
};

// A won level is stored as it is won (a player may quit on the panel); a repeated completion of
// the same run does not advance again, so the buttons' Restart and Next see one advance per win.
TEST_F(MissionPanelsTest, WinIsStoredAtOnceAndThePanelButtonsOnlyRestartGoOnOrGoHome) {
    struct Case {
        const char* button;
        int level;
        int unlockedBefore;
        std::string scenesAfter;
        int levelAfter; // -1: 1 or 2
        int unlockedAfter;
    };
    const Case cases[] = {
        {"Next", 0, 0, "House, Controller", 1, 1},  {"Restart", 0, 0, "House, Controller", 0, 1},
        {"Home", 2, 2, "MainMenu", 3, 3},           {"Next", 3, 4, "House, Controller", 4, 4},
        {"Next", 4, 4, "House, Controller", -1, 4}, {"Restart", 4, 4, "House, Controller", 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.button << " at level " << c.level);
        engine->settings().setInt("Activity", c.unlockedBefore);
        enterLevel(c.level);
        ASSERT_TRUE(click("HUD/Controls/SkipButton"));
        ASSERT_TRUE(active("HUD/MissionCompletePanel"));
        EXPECT_EQ(unlocked(), c.unlockedAfter) << "stored the moment the level is won";
        ActivityManager::Instance()->currentActivity->ActivityComplete();
        EXPECT_EQ(unlocked(), c.unlockedAfter) << "a second completion of the run";
        const std::string path = std::string("HUD/MissionCompletePanel/") + c.button;
        ASSERT_TRUE(click(path));
        EXPECT_FALSE(click(path)) << "the panel is gone: a second press cannot act again";
        frames(12);
        EXPECT_EQ(scenes(), c.scenesAfter);
        if (c.levelAfter < 0) {
            EXPECT_THAT(level_selection_script::level, ::testing::AnyOf(1, 2));
        } else {
            EXPECT_EQ(level_selection_script::level, c.levelAfter);
        }
        EXPECT_EQ(unlocked(), c.unlockedAfter);
        EXPECT_FALSE(ActivityManager::check);
        if (c.scenesAfter != "MainMenu") {
            EXPECT_TRUE(running());
        }
    }
}

TEST_F(MissionPanelsTest, FailedPanelRetriesOrGoesHomeWithoutUnlocking) {
    for (const std::string button : {"Retry", "Home"}) {
        SCOPED_TRACE(button);
        enterLevel(2);
        ActivityManager::Instance()->CurrentActivityfail();
        ASSERT_TRUE(active("HUD/MissionFailedPanel"));
        EXPECT_FALSE(click("HUD/Controls/PauseButton"))
            << "the controls take no touches under focus";
        ASSERT_TRUE(click("HUD/MissionFailedPanel/" + button));
        frames(12);
        EXPECT_EQ(scenes(), button == "Retry" ? "House, Controller" : "MainMenu");
        EXPECT_EQ(level_selection_script::level, 2);
        EXPECT_EQ(unlocked(), 0);
    }
}

TEST_F(MissionPanelsTest, PausePanelResumesRestartsOrGoesHome) {
    enterLevel(1);
    ASSERT_TRUE(click("HUD/Controls/PauseButton"));
    EXPECT_TRUE(active("HUD/PausePanel"));
    EXPECT_EQ(Time::timeScale(), 0.f);
    EXPECT_FALSE(active("Sounds/BackgroundMusic"));
    ASSERT_TRUE(click("HUD/PausePanel/Resume"));
    EXPECT_FALSE(active("HUD/PausePanel"));
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_TRUE(active("Sounds/BackgroundMusic")) << "the sound setting is applied again";

    engine->settings().setInt("sound", 1);
    ASSERT_TRUE(click("HUD/Controls/PauseButton"));
    ASSERT_TRUE(click("HUD/PausePanel/Resume"));
    EXPECT_FALSE(active("Sounds/BackgroundMusic")) << "sound off stays off after resuming";

    for (const std::string button : {"Restart", "Home"}) {
        SCOPED_TRACE(button);
        waitForHud();
        ASSERT_TRUE(click("HUD/Controls/PauseButton"));
        ASSERT_TRUE(click("HUD/PausePanel/" + button));
        EXPECT_EQ(Time::timeScale(), 1.f) << "loading sets the time scale back";
        frames(12);
        EXPECT_EQ(scenes(), button == "Restart" ? "House, Controller" : "MainMenu");
        EXPECT_EQ(level_selection_script::level, 1);
    }
}
