#include "app/Registration.h"
#include "persistence/DataManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

#include <fstream>

using namespace platform;

class DataManagerTest : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        app::registerAllTypes();
        EngineFixture::SetUp();
    }
    // A new run of the game on the same data folder.
    DataManager& restart() {
        engine.reset();
        engine = std::make_unique<Engine>(EngineConfig{assetsDir(), data.path(), 1});
        emptyScene("Test");
        return start();
    }
    DataManager& start() { return engine->createGameObject("DataManager").addComponent<DataManager>(); }
    std::filesystem::path saveFile() const { return data.path() / "Tallowby.Data"; }
};

TEST_F(DataManagerTest, FirstStartWritesTheDefaultRecordAndTheNextReadsIt) {
    DataManager& first = start();
    EXPECT_TRUE(log.contains(LogLevel::Info, "Default"));
    EXPECT_TRUE(std::filesystem::exists(saveFile()));
    EXPECT_EQ(first.GetCoins(), 0);
    EXPECT_TRUE(first.LevelIsUnlock(0, 0));
    EXPECT_FALSE(first.LevelIsUnlock(0, 1));
    EXPECT_EQ(first.CurrentLevelScene(), "Level1");
    log.clear();
    restart();
    EXPECT_TRUE(log.contains(LogLevel::Info, "Load From file"));
}

TEST_F(DataManagerTest, ChangesPersistOnlyThroughTheOperationsThatSave) {
    DataManager& dm = start();
    auto& label = engine->createGameObject("Label").addComponent<Text>();
    dm.SetCoins(500, &label);
    EXPECT_EQ(label.text, "X500");
    dm.UnlockNextLevel(); // in memory only
    EXPECT_TRUE(dm.LevelIsUnlock(0, 1));
    DataManager& again = restart();
    EXPECT_EQ(again.GetCoins(), 500);
    EXPECT_FALSE(again.LevelIsUnlock(0, 1));
    again.UnlockAllLevels(0);
    DataManager& third = restart();
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(third.LevelIsUnlock(0, i)) << i;
}

TEST_F(DataManagerTest, OutOfRangeIndicesAreReportedWithoutTouchingTheRecord) {
    DataManager& dm = start();
    const auto before = std::filesystem::last_write_time(saveFile());
    EXPECT_FALSE(dm.LevelIsUnlock(3, 0));
    EXPECT_FALSE(dm.LevelIsUnlock(0, 10));
    dm.UnlockAllLevels(7);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "DataManager:"));
    EXPECT_EQ(std::filesystem::last_write_time(saveFile()), before) << "a refused change is not saved";
    EXPECT_FALSE(dm.LevelIsUnlock(0, 1));
}

TEST_F(DataManagerTest, TheFirstManagerSurvivesSceneChangesAndASecondOneGoes) {
    DataManager& first = start();
    DataManager& second = start();
    Ref<GameObject> secondObject(&second.gameObject());
    frames(1);
    EXPECT_FALSE(secondObject);
    emptyScene("Next");
    ASSERT_TRUE(engine->scenes().loadNow((data.path() / "Next.scene.json").string()).ok());
    EXPECT_EQ(DataManager::Instance(), &first);
}

TEST_F(DataManagerTest, AnUnreadableSaveIsKeptAsideAndANewRecordStarted) {
    start();
    std::ofstream(saveFile(), std::ios::trunc) << "not a save";
    DataManager& dm = restart();
    EXPECT_TRUE(log.contains(LogLevel::Error, "could not be read"));
    EXPECT_EQ(dm.GetCoins(), 0);
    int kept = 0;
    for (const auto& e : std::filesystem::directory_iterator(data.path()))
        if (e.path().filename().string().rfind("Tallowby.Data.unreadable-", 0) == 0) ++kept;
    EXPECT_EQ(kept, 1);
}

TEST_F(DataManagerTest, LoadWithoutAFileLogsAndLeavesTheRecordEmpty) {
    DataManager& dm = start();
    std::filesystem::remove(saveFile());
    dm.Load();
    EXPECT_TRUE(log.contains(LogLevel::Error, "No File Found"));
    EXPECT_EQ(dm.Data, nullptr);
    EXPECT_EQ(dm.GetCoins(), 0);
    dm.Save();
    EXPECT_FALSE(std::filesystem::exists(saveFile())) << "nothing to save";
}
