#include "app/Registration.h"
#include "core/EnvironmentSceneLoadManager.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "frontend/level_selection_script.h"
#include "platform/core/Find.h"
#include "platform/core/Time.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <gmock/gmock.h>
#include <optional>

using namespace platform;
using AS::EnvironmentSceneLoadManager;
using AS::GameManager;

namespace {

const char* const kLevel = R"({ "scene": "Level", "objects": [
    { "id": "env", "name": "Env", "active": false },
    { "id": "loader", "name": "Loader", "components": [
        { "type": "AS.EnvironmentSceneLoadManager", "Env": { "ref": "env" } } ] },
    { "id": "first", "name": "First", "components": [ { "type": "AS.Activity" } ] },
    { "id": "second", "name": "Second", "components": [ { "type": "AS.Activity" } ] } ] })";

const char* const kGameManager =
    R"({ "name": "GameManager", "components": [ { "type": "AS.GameManager" } ] })";
const char* const kActivityManager = R"({ "name": "ActivityManager", "components": [
    { "type": "AS.ActivityManager", "Activity": [
        { "LevelIndex": 0, "m_Activity": { "ref": "first", "scene": "Level" } },
        { "LevelIndex": 1, "m_Activity": { "ref": "second", "scene": "Level" } } ] } ] })";

} // namespace

// A level scene "Level" with two activities and a gameplay scene "Controller", in a build list of
// their own.
class EnvironmentLoadingTest : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        app::registerAllTypes();
        std::filesystem::create_directories(assets.path() / "scenes");
        std::ofstream(assets.path() / "build.json") << R"({ "scenes": ["Level", "Controller"] })";
        std::ofstream(assets.path() / "scenes" / "Level.scene.json") << kLevel;
        writeController({kGameManager, kActivityManager});
        game::resetGameStatics();
        EngineFixture::SetUp();
    }
    std::filesystem::path assetsDir() const override { return assets.path(); }

    // Before the first load of a test only: the engine keeps a scene file once read.
    void writeController(const std::vector<std::string>& objects) {
        std::string list;
        for (const auto& o : objects)
            list += (list.empty() ? "" : ", ") + o;
        std::ofstream(assets.path() / "scenes" / "Controller.scene.json")
            << R"({ "scene": "Controller", "objects": [ )" << list << " ] }";
    }

    EnvironmentSceneLoadManager& enterLevel() {
        const auto r = engine->scenes().loadNow("Level");
        EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
        return *EnvironmentSceneLoadManager::Instance();
    }
    int gameplayScenes() const {
        int n = 0;
        for (const auto& s : engine->scenes().loaded())
            n += s->name() == "Controller";
        return n;
    }
    int activitiesStarted() const { return log.count("Start level No."); }
    bool running(const char* name) const {
        GameObject* go = engine->scenes().getSceneByName("Level")->find(name);
        return go && go->activeSelf();
    }

    qmtest::TempDir assets;
};

struct LevelCase {
    int level;
    const char* activity; // null: the table has none for this index
};

class EnteringALevel : public EnvironmentLoadingTest,
                       public ::testing::WithParamInterface<LevelCase> {};

TEST_P(EnteringALevel, LoadsTheGameplaySceneNextToItOnceAndStartsOneActivity) {
    level_selection_script::level = GetParam().level;
    enterLevel();
    EXPECT_TRUE(engine->scenes().getSceneByName("Level")->find("Env")->activeSelf());
    while (!engine->scenes().getSceneByName("Controller") && engine->time().frameCount < 10)
        frames(1);
    ASSERT_EQ(gameplayScenes(), 1);
    EXPECT_EQ(activitiesStarted(), 0) << "the task wakes in the frame after the load is done";
    frames(1);
    EXPECT_EQ(activitiesStarted(), 1) << "the game manager is there: no further frame is waited";
    frames(120);
    EXPECT_EQ(gameplayScenes(), 1);
    EXPECT_EQ(activitiesStarted(), 1);
    EXPECT_EQ(log.count("Start level No." + std::to_string(GetParam().level) + "1"), 1);
    EXPECT_NE(engine->scenes().getSceneByName("Level"), nullptr) << "loaded additively";
    const std::string expected = GetParam().activity ? GetParam().activity : "";
    EXPECT_EQ(running("First"), expected == "First");
    EXPECT_EQ(running("Second"), expected == "Second");
    EXPECT_EQ(log.count(" Activity Start"), expected.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(, EnteringALevel,
                         ::testing::Values(LevelCase{0, "First"}, LevelCase{1, "Second"},
                                           LevelCase{3, nullptr}));

TEST_F(EnvironmentLoadingTest, ATimeScaleOfZeroLeftOverFromAPauseIsResetBeforeTheLoad) {
    Time::setTimeScale(0);
    enterLevel();
    EXPECT_EQ(Time::timeScale(), 1.f);
    frames(10);
    EXPECT_EQ(activitiesStarted(), 1);
}

TEST_F(EnvironmentLoadingTest, WaitsForTheGameManagerWithoutATimeOut) {
    writeController({kActivityManager});
    enterLevel();
    frames(600);
    EXPECT_EQ(gameplayScenes(), 1);
    EXPECT_EQ(activitiesStarted(), 0);
    engine->createGameObject("LateGameManager").addComponent<GameManager>();
    frames(1);
    EXPECT_EQ(activitiesStarted(), 1);
    EXPECT_TRUE(running("First"));
}

TEST_F(EnvironmentLoadingTest, WithoutAnActivityManagerNoActivityStarts) {
    writeController({kGameManager});
    enterLevel();
    frames(60);
    EXPECT_EQ(gameplayScenes(), 1);
    EXPECT_EQ(activitiesStarted(), 0);
    EXPECT_FALSE(running("First"));
    EXPECT_FALSE(log.contains(LogLevel::Error, ""));
}

TEST_F(EnvironmentLoadingTest, ASecondLoadDuringTheFirstMakesBothTasksWaitForIt) {
    EnvironmentSceneLoadManager& loader = enterLevel();
    frames(1);
    loader.LoadScene("Controller");
    while (gameplayScenes() == 0)
        frames(1);
    frames(1);
    EXPECT_EQ(activitiesStarted(), 0) << "the first task now waits for the newer load";
    while (gameplayScenes() < 2 && engine->time().frameCount < 20)
        frames(1);
    frames(1);
    EXPECT_EQ(activitiesStarted(), 2) << "each task starts the activity once";
    frames(60);
    EXPECT_EQ(activitiesStarted(), 2);
    EXPECT_EQ(gameplayScenes(), 2);
}

TEST_F(EnvironmentLoadingTest, ALoaderSwitchedOffBeforeTheEndStartsNoActivity) {
    EnvironmentSceneLoadManager& loader = enterLevel();
    loader.gameObject().SetActive(false);
    frames(60);
    EXPECT_EQ(gameplayScenes(), 1) << "the load itself goes on";
    EXPECT_EQ(activitiesStarted(), 0);
}

TEST_F(EnvironmentLoadingTest, AWaitOfFiveSecondsIsReportedOnceNamingWhatItWaitsFor) {
    writeController({kActivityManager});
    enterLevel();
    frames(290); // 4.8 s
    EXPECT_EQ(log.count("EnvironmentSceneLoadManager: still waiting"), 0);
    frames(900);
    EXPECT_EQ(log.count("EnvironmentSceneLoadManager: still waiting"), 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning,
                             "still waiting after 5 s for a game manager (AS.GameManager) in the "
                             "loaded scenes: the scene \"Controller\" was loaded without one"));
    engine->createGameObject("LateGameManager").addComponent<GameManager>();
    frames(1);
    EXPECT_EQ(activitiesStarted(), 1) << "a warning, not a time-out";
}

TEST_F(EnvironmentLoadingTest, ALoadOfASceneMissingFromTheBuildListIsNamedInTheWarning) {
    writeController({kActivityManager});
    EnvironmentSceneLoadManager& loader = enterLevel();
    loader.LoadScene("Nowhere");
    frames(400);
    EXPECT_EQ(log.count("the load of the scene \"Nowhere\" failed (is it in the build list, "
                        "assets/build.json?)"),
              2)
        << "one warning from each waiting task";
}
