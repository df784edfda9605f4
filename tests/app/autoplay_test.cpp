// The autoplay bot: the whole play-through from a fresh data folder as CI runs it, its errors,
// and its steering on the shipped level scene.

#include "app/AutoplayBot.h"
#include "app/AutoplayCommand.h"
#include "core/GameManager.h"
#include "core/UIManager.h"
#include "frontend/level_selection_script.h"
#include "interaction/ButtonRelays.h"
#include "narrative/DialogueManager.h"
#include "navigation/PathTarget.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Click.h"
#include "platform/ui/Selectable.h"
#include "support/GameFixture.h"
#include "support/RunExe.h"

#include <fstream>
#include <gmock/gmock.h>
#include <regex>
#include <string>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

std::string settingsOf(const qmtest::TempDir& data) {
    qmtest::TempDir dir;
    const auto probe = dir.path() / "probe.jsonl";
    std::ofstream(probe) << R"({"frame": 1, "probe": {"setting": "Activity"}})"
                            "\n"
                         << R"({"frame": 1, "probe": {"setting": "coin"}})"
                            "\n"
                         << R"({"frame": 2, "quit": true})"
                            "\n";
    return qmtest::runQuillmoor("run --scene MainMenu --data-dir '" + data.path().string() +
                                "' --scenario '" + probe.string() + "'")
        .output;
}

TEST(AutoplayCommand, CompletesEveryLevelFromAFreshDataFolderAndItsTranscriptReplays) {
    qmtest::TempDir data, out;
    const auto transcript = out.path() / "run.jsonl";
    const auto r = qmtest::runQuillmoor("autoplay --data-dir '" + data.path().string() +
                                        "' --transcript '" + transcript.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (int level = 1; level <= 5; ++level) {
        EXPECT_THAT(r.output, HasSubstr("[autoplay] level " + std::to_string(level) + " ("));
        EXPECT_THAT(r.output,
                    HasSubstr("[autoplay] level " + std::to_string(level) + " completed in"));
    }
    EXPECT_TRUE(std::regex_search(
        r.output,
        std::regex(R"(\n\[autoplay\] 5/5 levels, coin 2500, \d+ frames, \d+\.\d s simulated )"
                   R"(in \d+\.\d\d s wall \(\d+x real time\)\n$)")))
        << r.output;
    EXPECT_THAT(r.output, Not(HasSubstr("[warning]")));
    EXPECT_THAT(r.output, Not(HasSubstr("[error]")));
    const std::string settings = settingsOf(data);
    EXPECT_THAT(settings, HasSubstr("[probe] setting Activity = 4"));
    EXPECT_THAT(settings, HasSubstr("[probe] setting coin = 2500"));

    // The transcript is a scenario: played from the splash screen it wins the same levels.
    qmtest::TempDir replayData;
    const auto replay =
        qmtest::runQuillmoor("run --scene Splash --data-dir '" + replayData.path().string() +
                             "' --scenario '" + transcript.string() + "'");
    EXPECT_EQ(replay.exitCode, 0) << replay.output;
    EXPECT_THAT(settingsOf(replayData), HasSubstr("[probe] setting Activity = 4"));
}

TEST(AutoplayCommand, ALockedFirstLevelFailsNamingWhatToDo) {
    qmtest::TempDir data;
    const auto r =
        qmtest::runQuillmoor("autoplay --levels 3-5 --data-dir '" + data.path().string() + "'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.output, HasSubstr("[autoplay] failed: level 3 is locked in this data folder"));
    EXPECT_THAT(r.output, HasSubstr("[autoplay] 0/3 levels, coin 0, "));
}

TEST(AutoplayCommand, LevelRangesAreCheckedBeforeAnythingRuns) {
    struct Case {
        const char* text;
        int first, last; // 0: refused
    };
    for (const Case& c : {Case{"1-5", 1, 5}, Case{"3", 3, 3}, Case{"2-4", 2, 4}, Case{"0-2", 0, 0},
                          Case{"4-2", 0, 0}, Case{"1-6", 0, 0}, Case{"x", 0, 0}, Case{"", 0, 0},
                          Case{"1-", 0, 0}, Case{"-3", 0, 0}, Case{"1-2-3", 0, 0}}) {
        SCOPED_TRACE(c.text);
        int first = 0, last = 0;
        std::string error;
        const bool ok = app::parseLevelRange(c.text, first, last, error);
        EXPECT_EQ(ok, c.first != 0);
        if (ok) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
        } else {
            EXPECT_THAT(error, HasSubstr("between 1 and 5, such as 1-5 or 3"));
        }
    }
    const auto r = qmtest::runQuillmoor("autoplay --levels 9");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.output, HasSubstr("[error] --levels \"9\": expected a level"));
}

// The bot in the shipped level scene, with a goal placed by the test where a level's scene data
// would put one.
class AutoplaySteering : public qmtest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        level_selection_script::level = 1;
        ASSERT_TRUE(engine->scenes().loadNow("House").ok());
        for (int i = 0; i < 600 && !AS::GameManager::Instance(); ++i)
            frames(1);
        ASSERT_NE(AS::GameManager::Instance(), nullptr) << "the gameplay scene never came";
    }
    // The level has started and its HUD takes touches.
    void waitForHud() {
        const auto* skip = engine->scenes()
                               .getSceneByName("Controller")
                               ->find("HUD/Controls/SkipButton")
                               ->getComponent<platform::Selectable>();
        for (int i = 0; i < 600 && !platform::ui::refusalOf(*skip).empty(); ++i)
            frames(1);
        ASSERT_EQ(platform::ui::refusalOf(*skip), "");
    }
    platform::GameObject& goal(platform::Vector3 at) {
        platform::Scene* house = engine->scenes().getSceneByName("House");
        platform::GameObject& go = platform::createGameObjectIn(*house, "KitchenGoal");
        go.transform().setPosition(at);
        go.addComponent<PathTarget>();
        return go;
    }
    platform::Vector3 player() const {
        return AS::GameManager::Instance()->Player->transform().position();
    }
    bool won() const {
        AS::UIManager* ui = AS::UIManager::Instance();
        return ui && ui->MissionCompletePanel && ui->MissionCompletePanel->activeSelf();
    }
};

TEST_F(AutoplaySteering, WalksToTheGoalAlongThePathAndNeverSkipsALevelThatOfferedOne) {
    std::FILE* sink = std::tmpfile();
    app::AutoplayBot bot(*engine, {.firstLevel = 2,
                                   .lastLevel = 2,
                                   .levelTimeLimit = 600,
                                   .progress = sink,
                                   .transcript = nullptr});
    // From level 2's start in the bedroom to the kitchen counter: out of the bedroom door, along
    // the hall and in at the kitchen door.
    const platform::Vector3 target{0.5f, 0, -6.4f};
    platform::GameObject& g = goal(target);
    int frame = 0;
    for (; frame < 60 * 30; ++frame) {
        frames(1);
        platform::Vector3 d = player() - target;
        d.y = 0;
        if (d.magnitude() < 0.6f) break;
    }
    EXPECT_GT(frame, 60 * 2) << "thirteen metres through two doors take a walk";
    EXPECT_LT(frame, 60 * 30) << "the player never reached the goal; it stands at " << player().x
                              << ", " << player().z;
    frames(60 * 5);
    EXPECT_FALSE(won()) << "no skip while a goal is offered";
    g.SetActive(false);
    frames(60 * 10);
    EXPECT_FALSE(won()) << "between two steps of a level the bot waits";
    EXPECT_EQ(bot.levelsCompleted(), 0);
    std::fclose(sink);
}

TEST_F(AutoplaySteering, PressesTheActionButtonOnceWhenItIsOffered) {
    std::FILE* sink = std::tmpfile();
    app::AutoplayBot bot(*engine, {.firstLevel = 2,
                                   .lastLevel = 2,
                                   .levelTimeLimit = 600,
                                   .progress = sink,
                                   .transcript = nullptr});
    goal({-2, 0, 2}); // keeps the bot from skipping
    waitForHud();
    platform::Scene* controller = engine->scenes().getSceneByName("Controller");
    // A trigger volume arms the button as the player walks in.
    platform::GameObject& volume =
        platform::createGameObjectIn(*engine->scenes().getSceneByName("House"), "Volume");
    auto& binder = volume.addComponent<AS::ButtonEventsAssign>();
    int presses = 0;
    binder.OnButtonClick.AddListener([&] { ++presses; });
    binder.AssignEvents();
    frames(3);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(controller->find("HUD/Controls/ActionButton")->activeSelf());
    std::fclose(sink);
}

TEST_F(AutoplaySteering, AdvancesADialogueToItsEnd) {
    std::FILE* sink = std::tmpfile();
    app::AutoplayBot bot(*engine, {.firstLevel = 2,
                                   .lastLevel = 2,
                                   .levelTimeLimit = 600,
                                   .progress = sink,
                                   .transcript = nullptr});
    goal({-2, 0, 2}); // keeps the bot from skipping
    waitForHud();
    AS::DialogueManager* talk = AS::DialogueManager::Instance();
    ASSERT_NE(talk, nullptr);
    AS::Dialogues lines;
    for (const char* text : {"Thank you for the shopping.", "Now rest."}) {
        AS::Dialogue line;
        line.sentences = text;
        lines.dialogue.push_back(line);
    }
    lines.Focus = &platform::createGameObjectIn(*engine->scenes().getSceneByName("House"), "Focus")
                       .addComponent<platform::VirtualCamera>();
    talk->StartDialogue(lines);
    ASSERT_TRUE(talk->isDialoging);
    for (int i = 0; i < 60 * 10 && talk->isDialoging; ++i)
        frames(1);
    EXPECT_FALSE(talk->isDialoging)
        << "the bot presses Continue through every line; "
        << platform::ui::refusalOf(*engine->scenes()
                                        .getSceneByName("Controller")
                                        ->find("HUD/DialogueBox/Continue")
                                        ->getComponent<platform::Selectable>());
    std::fclose(sink);
}

TEST_F(AutoplaySteering, ALevelNotFinishedInTimeFailsNamingTheStepAndWhereThePlayerStood) {
    std::FILE* sink = std::tmpfile();
    app::AutoplayBot bot(*engine, {.firstLevel = 2,
                                   .lastLevel = 2,
                                   .levelTimeLimit = 8,
                                   .progress = sink,
                                   .transcript = nullptr});
    goal({40, 0, 40}); // outside the house's walls
    for (int i = 0; i < 60 * 10 && !bot.failed(); ++i)
        frames(1);
    ASSERT_TRUE(bot.failed());
    EXPECT_THAT(bot.failure(), HasSubstr("level 2 not finished within 8 s simulated: stuck "
                                         "walking to the goal \"KitchenGoal\", the player at ("));
    std::fclose(sink);
}

} // namespace
