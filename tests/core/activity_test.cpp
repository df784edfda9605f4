/*
 * Plays missions from start to completion, failure and unlock in scenes written as JSON and loaded
 * into the engine. The static level_selection_script::level picks the level, and the activity
 * manager switches activities on and off by its table of level indices. Results are read from
 * active flags, the log, the saved coin count and the fixture's ad counter. Delays run on scaled
 * time, so those tests step frames of 0.02 s and check just below and just above the limit.
 */
#include "app/Registration.h"
#include "core/Activity.h"
#include "core/ActivityManager.h"
#include "core/ServiceCalls.h"
#include "core/UIManager.h"
#include "core/completion.h"
#include "frontend/level_selection_script.h"
#include "platform/core/Find.h"
#include "platform/core/Time.h"
#include "support/GameFixture.h"

#include <fstream>
#include <gmock/gmock.h>

using namespace platform;
using AS::Activity;
using AS::ActivityManager;

namespace {

// A gameplay scene in one file: the game manager with its player, a HUD with the two mission
// panels, an activity manager whose table is `table`, and five activities placed switched on
// ("A0" ... "A4", each placing the player at its own spawn and showing its "Started" child).
std::string missionScene(const std::string& table, float delay = 0.5f) {
    // Each round starts with a comma because the text goes directly behind the manager object in
    // the array. Round 2 adds Spawn2 at (2, 0, 2), turned 90 degrees about y, and A2, whose OnInit
    // switches on its own child.
    std::string activities;
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        activities += R"(, { "id": "spawn-)" + n + R"(", "name": "Spawn)" + n +
                      R"(", "position": [)" + n + R"(, 0, 2], "rotation": [0, 90, 0] },
            { "id": "a)" +
                      n + R"(", "name": "A)" + n + R"(", "components": [ { "type": "AS.Activity",
                "PlayerInitPosition": { "ref": "spawn-)" +
                      n + R"(" }, "OnInitDelayTimer": )" + std::to_string(delay) + R"(,
                "OnInit": [ { "target": "started-)" +
                      n + R"(", "type": "GameObject", "method": "SetActive", "arg": true } ] } ],
              "children": [ { "id": "started-)" +
                      n + R"(", "name": "Started", "active": false } ] })";
    }
    return R"({ "scene": "Mission", "objects": [
        { "id": "gm", "name": "GM", "components": [ { "type": "AS.GameManager", "Player": { "ref": "player" } } ] },
        { "id": "player", "name": "Player", "components": [ { "type": "Animator" }, { "type": "AS.ControllerInputManager" } ] },
        { "id": "hud", "name": "HUD", "components": [ { "type": "Canvas" } ], "children": [
            { "id": "complete", "name": "Complete", "active": false },
            { "id": "failed", "name": "Failed", "active": false } ] },
        { "id": "ui", "name": "UI", "components": [ { "type": "AS.UIManager",
            "MissionCompletePanel": { "ref": "complete" }, "MissionFailedPanel": { "ref": "failed" } } ] },
        { "id": "manager", "name": "Manager", "components": [ { "type": "AS.ActivityManager", "Activity": )" +
           table + R"( } ] })" + activities + "] }";
}

std::string fullTable() {
    // Maps level 0 to a0, level 1 to a1 and so on up to 4. The separator is empty in the first
    // round, so the array has no leading comma.
    std::string t = "[";
    for (int i = 0; i < 5; ++i)
        t += std::string(i ? ", " : "") + R"({ "LevelIndex": )" + std::to_string(i) +
             R"(, "m_Activity": { "ref": "a)" + std::to_string(i) + R"(" } })";
    return t + "]";
}

} // namespace

class ActivityTest : public qmtest::GameFixture {
protected:
    void load(const std::string& json) {
        const auto file = data.path() / "Mission.scene.json";
        std::ofstream(file) << json;
        auto r = engine->scenes().loadNow(file.string());
        ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
        frames(1); // first activation: the game manager's init pass
    }
    // Children are reached by path, as in A2/Started. Switched-off objects have to be found too,
    // since the activities are off after loading.
    GameObject& object(const std::string& path) {
        GameObject* go = engine->scenes().activeScene()->find(path);
        EXPECT_NE(go, nullptr) << path;
        return *go;
    }
    Activity& activity(int i) { return *object("A" + std::to_string(i)).getComponent<Activity>(); }
    ActivityManager& manager() { return *ActivityManager::Instance(); }
    // Completing an activity adds 500 to this saved value, so the total also tells how many
    // completions ran.
    int coin() { return engine->settings().getInt("coin"); }
};

// The scene places the activities switched on; the absent start message shows that they go off
// without having started.
TEST_F(ActivityTest, ActivitiesSwitchThemselvesOffWhenTheSceneLoads) {
    load(missionScene(fullTable()));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(object("A" + std::to_string(i)).activeSelf()) << i;
    EXPECT_FALSE(log.contains("Activity Start"));
    EXPECT_EQ(manager().currentActivity.get(), nullptr);
}

// The title carries the level index followed by a 1: index 0 gives 01 and index 3 gives 31.
TEST_F(ActivityTest, NextActivityStartsTheActivityOfTheCurrentLevelAndReportsIt) {
    struct Case {
        int level;
        const char* title;
    };
    for (const Case c : {Case{0, "Start level No.01"}, Case{3, "Start level No.31"},
                         Case{4, "Start level No.41"}}) {
        SCOPED_TRACE(c.level);
        log.clear();
        level_selection_script::level = c.level;
        load(missionScene(fullTable()));
        manager().NextActivity();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(object("A" + std::to_string(i)).activeSelf(), i == c.level) << i;
        EXPECT_EQ(manager().currentActivity.get(), &activity(c.level));
        EXPECT_TRUE(log.contains(LogLevel::Info, c.title));
        EXPECT_TRUE(
            log.contains(LogLevel::Info, "A" + std::to_string(c.level) + " Activity Start"));
    }
}

// With a logScreen hook in place the title goes to the hook and not to the log, unlike in the test
// above, which sets none. The activity's own message goes to both, and comes first because the
// activity starts before the level is reported.
TEST_F(ActivityTest, TheLevelStartTitleGoesToTheAnalyticsScreenViewOnceItIsThere) {
    std::vector<std::string> screens;
    AS::serviceHooks().logScreen = [&screens](const std::string& s) { screens.push_back(s); };
    load(missionScene(fullTable()));
    manager().NextActivity();
    EXPECT_THAT(screens, ::testing::ElementsAre("A0 Activity Start", "Start level No.01"));
    EXPECT_FALSE(log.contains("Start level No.01")) << "the level start bypasses the debug log";
    EXPECT_TRUE(log.contains("A0 Activity Start"));
}

// At level 0 the first matching row is the second one, a1; the later row for the same level, a2,
// is passed over.
TEST_F(ActivityTest, OnlyTheFirstEntryOfALevelIndexIsPlayedAndAllAreSwitchedOffFirst) {
    load(missionScene(R"([ { "LevelIndex": 1, "m_Activity": { "ref": "a3" } },
                           { "LevelIndex": 0, "m_Activity": { "ref": "a1" } },
                           { "LevelIndex": 0, "m_Activity": { "ref": "a2" } } ])"));
    // Switched on by hand, so that finding it off afterwards proves the sweep and not just the
    // state after loading.
    object("A2").SetActive(true);
    manager().NextActivity();
    EXPECT_TRUE(object("A1").activeSelf());
    EXPECT_FALSE(object("A2").activeSelf());
    EXPECT_FALSE(object("A3").activeSelf());
    EXPECT_EQ(manager().currentActivity.get(), &activity(1));

    level_selection_script::level = 2; // no entry: everything off, the current activity stays
    manager().NextActivity();
    EXPECT_FALSE(object("A1").activeSelf());
    EXPECT_EQ(manager().currentActivity.get(), &activity(1));
    EXPECT_TRUE(log.contains("Start level No.21"));
}

TEST_F(ActivityTest, AnActivityPlacedSwitchedOffStillStartsWhenChosen) {
    std::string scene = missionScene(fullTable());
    const std::string placed = R"("name": "A0", )";
    // Puts the flag right behind the name, which occurs once in the scene text. The object then
    // first comes alive when NextActivity switches it on, and must not switch itself off again at
    // that point.
    scene.replace(scene.find(placed), placed.size(), placed + R"("active": false, )");
    load(scene);
    manager().NextActivity();
    EXPECT_TRUE(object("A0").activeSelf());
    EXPECT_TRUE(log.contains("A0 Activity Start"));
}

TEST_F(ActivityTest, StartingPlacesThePlayerAndFiresOnInitAfterTheDelayOnScaledTime) {
    load(missionScene(fullTable(), 0.5f));
    level_selection_script::level = 2;
    manager().NextActivity();
    const Transform& player = object("Player").transform();
    EXPECT_EQ(player.position(), Vector3(2, 0, 2));
    EXPECT_NEAR(player.eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(activity(2).UI.get(), AS::UIManager::Instance());

    GameObject& started = object("A2/Started");
    // The delay is 0.5 s: 24 frames make 0.48 s, the 30 frames at scale 0 add nothing, and 2 more
    // bring it to 0.52 s.
    frames(24, 0.02f);
    EXPECT_FALSE(started.activeSelf()) << "0.48 s: still waiting";
    Time::setTimeScale(0);
    frames(30, 0.02f);
    EXPECT_FALSE(started.activeSelf()) << "a time scale of 0 holds the delay";
    Time::setTimeScale(1);
    frames(2, 0.02f);
    EXPECT_TRUE(started.activeSelf());

    started.SetActive(false);
    activity(2).OnActivityInit();
    frames(26, 0.02f);
    EXPECT_TRUE(started.activeSelf()) << "OnActivityInit waits and fires again";
    EXPECT_EQ(log.count("A2 Activity Start"), 1) << "without repeating Init";
}

TEST_F(ActivityTest, CompletingRunsPanelAdsReportAndOnCompleteInOrderAndIsNotGuarded) {
    load(missionScene(fullTable()));
    manager().NextActivity();
    Activity& a = activity(0);
    std::vector<std::string> seenAtOnComplete;
    a.OnComplete.AddListener([&] {
        // Captures the state at the moment OnComplete fires: coins, ads and whether the report is
        // in the log. An entry of "500 1 reported" means that reward, ad and report came before
        // the event; the second call gives "1000 2 reported", as a repeated completion pays again.
        seenAtOnComplete.push_back(std::to_string(coin()) + " " + std::to_string(ads) + " " +
                                   (log.contains("A0 Activity Completed") ? "reported" : "-"));
    });
    a.ActivityComplete();
    EXPECT_TRUE(object("HUD/Complete").activeSelf());
    EXPECT_TRUE(AS::UIManager::Instance()->isFocus);
    a.ActivityComplete();
    EXPECT_THAT(seenAtOnComplete, ::testing::ElementsAre("500 1 reported", "1000 2 reported"));
    EXPECT_EQ(log.count("A0 Activity Completed"), 2);
}

TEST_F(ActivityTest, DelayedCompletionAndTheCompletionRelayWaitScaledSeconds) {
    load(missionScene(fullTable()));
    manager().NextActivity();
    // 20 frames make 0.40 s, short of the 0.5 s delay; 6 more make 0.52 s.
    activity(0).ActivityComplete(0.5f);
    frames(20, 0.02f);
    EXPECT_EQ(coin(), 0);
    frames(6, 0.02f);
    EXPECT_EQ(coin(), 500);

    auto& relay = object("Player").addComponent<completion>();
    relay.activity = &activity(0);
    relay.com();
    Time::setTimeScale(0);
    frames(100, 0.02f);
    EXPECT_EQ(coin(), 500) << "held by a time scale of 0";
    Time::setTimeScale(1);
    // 48 frames make 0.96 s and 4 more 1.04 s, which places the relay's wait at about one second,
    // with the frames at scale 0 not counted.
    frames(48, 0.02f);
    EXPECT_EQ(coin(), 500);
    frames(4, 0.02f);
    EXPECT_EQ(coin(), 1000);
}

TEST_F(ActivityTest, SkipAndFailActOnTheCurrentActivityOnly) {
    load(missionScene(fullTable()));
    manager().CurrentActivityComplete();
    manager().CurrentActivityfail();
    EXPECT_EQ(coin(), 0) << "no current activity: nothing";
    EXPECT_FALSE(log.contains("complete level No."));
    EXPECT_EQ(ads, 0);

    level_selection_script::level = 1;
    manager().NextActivity();
    manager().CurrentActivityComplete();
    EXPECT_EQ(coin(), 500);
    // Gives the position of the first log line equal to the text, or -1 when there is none, so
    // that comparing two positions checks the order of the reports.
    const auto at = [this](std::string_view text) {
        const auto& lines = log.lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text == text) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(at("A1 Activity Completed"), at("A1 skip"));
    EXPECT_LT(at("A1 skip"), at("complete level No.11"));

    bool failedEvent = false;
    // Evaluated inside the listener because the order matters: the panel must already be up and
    // the second ad shown, the first having come from the completion above.
    activity(1).OnFailed.AddListener(
        [&] { failedEvent = object("HUD/Failed").activeSelf() && ads == 2; });
    manager().CurrentActivityfail();
    EXPECT_TRUE(failedEvent) << "panel and ad before OnFailed";
    EXPECT_TRUE(log.contains("A1 failed"));
}

TEST_F(ActivityTest, NexActivityUnlockAdvancesTheLevelAndTheUnlockCounter) {
    struct Case {
        int level, unlocked;
        bool checkBefore;
        int levelAfter, unlockedAfter;
        bool checkAfter;
    };
    // Level 4 is the last: moving on from it leaves level and counter at 4 and sets check, while
    // arriving there from 3 does not. Replaying level 1 with 4 unlocked moves the level to 2 but
    // keeps the counter. The row for level 2 starts with check true and shows the call setting it
    // back to false.
    const Case cases[] = {
        {0, 0, false, 1, 1, false}, {3, 3, false, 4, 4, false}, {4, 4, false, 4, 4, true},
        {1, 4, false, 2, 4, false}, {2, 2, true, 3, 3, false},  {4, 4, true, 4, 4, true},
    };
    load(missionScene(fullTable()));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", Activity " << c.unlocked);
        level_selection_script::level = c.level;
        engine->settings().setInt("Activity", c.unlocked);
        ActivityManager::check = c.checkBefore;
        manager().NexActivityUnlock();
        EXPECT_EQ(level_selection_script::level, c.levelAfter);
        EXPECT_EQ(engine->settings().getInt("Activity"), c.unlockedAfter);
        EXPECT_EQ(ActivityManager::check, c.checkAfter);
    }
}

// The entry matches the level but names no m_Activity, so NextActivity warns and leaves the
// current activity empty.
TEST_F(ActivityTest, ATableEntryWithoutItsActivityIsReported) {
    load(missionScene(R"([ { "LevelIndex": 0 } ])"));
    manager().NextActivity();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "the entry for level index 0 has no activity"));
    EXPECT_EQ(manager().currentActivity.get(), nullptr);
}
