// The autoplay bot: the whole play-through from a fresh data folder as CI runs it, its errors,
// and its steering on the shipped level scene.

#include "app/AutoplayBot.h"
#include "app/AutoplayCommand.h"
#include "core/ActivityManager.h"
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

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <memory>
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
    // Every level is played step by step, never skipped.
    std::ifstream lines(transcript);
    int presses = 0, skips = 0;
    for (std::string line; std::getline(lines, line);) {
        presses += line.find("\"click\": \"HUD/Controls/ActionButton\"") != std::string::npos;
        skips += line.find("\"click\": \"HUD/Controls/SkipButton\"") != std::string::npos;
    }
    EXPECT_GE(presses, 2 + 7) << "at least the groceries' and the laundry's action-button steps";
    EXPECT_EQ(skips, 0);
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

TEST(AutoplayCommand, WithoutADataFolderItLeavesThePlayersProgressAlone) {
    qmtest::TempDir home;
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::string saved = before ? before : "";
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    const auto first = qmtest::runQuillmoor("autoplay --levels 1");
    const auto second = qmtest::runQuillmoor("autoplay --levels 1");
    if (before)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    // Each run starts from nothing: the second earns the same coins, not twice as many.
    EXPECT_THAT(first.output, HasSubstr("[autoplay] 1/1 levels, coin 500, ")) << first.output;
    EXPECT_THAT(second.output, HasSubstr("[autoplay] 1/1 levels, coin 500, ")) << second.output;
    EXPECT_FALSE(std::filesystem::exists(home.path() / "quillmoor"));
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

// The bot in the shipped level scene (level 2). Each case sets the level up, lets the bot play
// until its condition holds or its time is up, and checks what came of it. Cases that place their
// own goal switch the level's activity off first, so that only their goal is offered.
class AutoplaySteering : public qmtest::GameFixture {
public:
    struct Case {
        const char* name;
        float levelTimeLimit;
        void (*setUp)(AutoplaySteering&);
        bool (*done)(AutoplaySteering&);
        float within; // simulated seconds
        void (*check)(AutoplaySteering&, float seconds);
    };

    void SetUp() override {
        GameFixture::SetUp();
        level_selection_script::level = 1;
        ASSERT_TRUE(engine->scenes().loadNow("House").ok());
        for (int i = 0; i < 600 && !activity(); ++i)
            frames(1);
        ASSERT_NE(activity(), nullptr) << "the level never started";
        sink = std::tmpfile();
    }
    void TearDown() override {
        bot.reset();
        std::fclose(sink);
        GameFixture::TearDown();
    }
    platform::GameObject* activity() const {
        AS::ActivityManager* m = AS::ActivityManager::Instance();
        platform::GameObject* go =
            m && m->currentActivity ? &m->currentActivity->gameObject() : nullptr;
        return go && go->activeSelf() ? go : nullptr;
    }
    // Only what the case places is offered.
    void levelOff() { activity()->SetActive(false); }
    // The level keeps running with nothing in it, as an activity not yet scripted.
    void levelEmptied() {
        for (platform::Transform* child : activity()->transform().children())
            child->gameObject().SetActive(false);
        for (PathTarget* t : activity()->getComponentsInChildren<PathTarget>(true))
            platform::DestroyImmediate(t);
        frames(1);
    }
    // The level has started and its HUD takes touches.
    void waitForHud() {
        const auto* skip = control("HUD/Controls/SkipButton");
        for (int i = 0; i < 600 && !platform::ui::refusalOf(*skip).empty(); ++i)
            frames(1);
        ASSERT_EQ(platform::ui::refusalOf(*skip), "");
    }
    const platform::Selectable* control(const char* path) const {
        return engine->scenes()
            .getSceneByName("Controller")
            ->find(path)
            ->getComponent<platform::Selectable>();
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
    float flatDistance(platform::Vector3 to) const {
        platform::Vector3 d = player() - to;
        d.y = 0;
        return d.magnitude();
    }
    bool won() const {
        AS::UIManager* ui = AS::UIManager::Instance();
        return ui && ui->MissionCompletePanel && ui->MissionCompletePanel->activeSelf();
    }
    std::string progress() const {
        std::fflush(sink);
        std::rewind(sink);
        std::string out;
        for (int c; (c = std::fgetc(sink)) != EOF;)
            out += static_cast<char>(c);
        return out;
    }

    platform::Engine& eng() { return *engine; }

    std::FILE* sink = nullptr;
    std::unique_ptr<app::AutoplayBot> bot;
    int presses = 0;
};

class AutoplaySteeringCases : public AutoplaySteering,
                              public ::testing::WithParamInterface<AutoplaySteering::Case> {};

// From the laundry level's start in the bedroom to the kitchen counter: out of the bedroom door,
// along the hall and in at the kitchen door.
const platform::Vector3 kGoalInTheKitchen{0.5f, 0, -6.4f};

void PrintTo(const AutoplaySteering::Case& c, std::ostream* os) {
    *os << c.name;
}

const AutoplaySteering::Case kSteeringCases[] = {
    {"WalksToTheGoalAlongThePath", 600,
     [](AutoplaySteering& t) {
         t.levelOff();
         t.goal(kGoalInTheKitchen);
     },
     [](AutoplaySteering& t) { return t.flatDistance(kGoalInTheKitchen) < 0.6f; }, 30,
     [](AutoplaySteering& t, float s) {
         EXPECT_GT(s, 2) << "thirteen metres through two doors take a walk";
         EXPECT_LT(t.flatDistance(kGoalInTheKitchen), 0.6f)
             << "the player never reached the goal; it stands at " << t.player().x << ", "
             << t.player().z;
     }},
    {"PressesTheActionButtonOnceWhenItIsOffered", 600,
     [](AutoplaySteering& t) {
         t.levelOff();
         t.waitForHud();
         // A trigger volume arms the button as the player walks in.
         platform::GameObject& volume =
             platform::createGameObjectIn(*t.eng().scenes().getSceneByName("House"), "Volume");
         auto& binder = volume.addComponent<AS::ButtonEventsAssign>();
         binder.OnButtonClick.AddListener([&t] { ++t.presses; });
         binder.AssignEvents();
     },
     [](AutoplaySteering&) { return false; }, 0.05f,
     [](AutoplaySteering& t, float) {
         EXPECT_EQ(t.presses, 1);
         EXPECT_FALSE(t.control("HUD/Controls/ActionButton")->gameObject().activeSelf());
     }},
    {"AdvancesADialogueToItsEnd", 600,
     [](AutoplaySteering& t) {
         t.levelOff();
         t.waitForHud();
         AS::Dialogues lines;
         for (const char* text : {"Thank you for the shopping.", "Now rest."}) {
             AS::Dialogue line;
             line.sentences = text;
             lines.dialogue.push_back(line);
         }
         lines.Focus =
             &platform::createGameObjectIn(*t.eng().scenes().getSceneByName("House"), "Focus")
                  .addComponent<platform::VirtualCamera>();
         AS::DialogueManager::Instance()->StartDialogue(lines);
         ASSERT_TRUE(AS::DialogueManager::Instance()->isDialoging);
     },
     [](AutoplaySteering&) { return !AS::DialogueManager::Instance()->isDialoging; }, 10,
     [](AutoplaySteering& t, float) {
         EXPECT_FALSE(AS::DialogueManager::Instance()->isDialoging)
             << "the bot presses Continue through every line; "
             << platform::ui::refusalOf(*t.control("HUD/DialogueBox/Continue"));
     }},
    {"ALevelNotFinishedInTimeFailsNamingTheStepAndWhereThePlayerStood", 8,
     [](AutoplaySteering& t) {
         t.levelOff();
         t.goal({40, 0, 40}); // outside the house's walls
     },
     [](AutoplaySteering& t) { return t.bot->failed(); }, 10,
     [](AutoplaySteering& t, float) {
         ASSERT_TRUE(t.bot->failed());
         EXPECT_THAT(t.bot->failure(),
                     HasSubstr("level 2 not finished within 8 s simulated: stuck walking to the "
                               "goal \"KitchenGoal\", the player at ("));
     }},
    {"NeverSkipsALevelEvenOneWithoutGoalsAndSaysSoWhenItsTimeIsUp", 8,
     [](AutoplaySteering& t) { t.levelEmptied(); },
     [](AutoplaySteering& t) { return t.bot->failed() || t.won(); }, 10,
     [](AutoplaySteering& t, float) {
         EXPECT_FALSE(t.won()) << "the skip button is a player's way out, not the bot's";
         EXPECT_THAT(t.bot->failure(),
                     HasSubstr("level 2 not finished within 8 s simulated: stuck waiting for a "
                               "goal: the level's activity has none"));
     }},
};

TEST_P(AutoplaySteeringCases, Plays) {
    const Case& c = GetParam();
    c.setUp(*this);
    if (HasFatalFailure()) return;
    bot = std::make_unique<app::AutoplayBot>(*engine,
                                             app::AutoplayPlan{.firstLevel = 2,
                                                               .lastLevel = 2,
                                                               .levelTimeLimit = c.levelTimeLimit,
                                                               .progress = sink,
                                                               .transcript = nullptr});
    int frame = 0;
    for (; frame < c.within * 60 && !c.done(*this); ++frame)
        frames(1);
    c.check(*this, frame / 60.f);
}

INSTANTIATE_TEST_SUITE_P(, AutoplaySteeringCases, ::testing::ValuesIn(kSteeringCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
