/*
 * Checks that a save manager creates, reads, changes and protects the player's record across runs
 * of the game. Adding the component loads the save or starts a default record, so start() stands
 * for a launch and restart() for a new launch on the same data folder. Between the two, tests
 * replace or remove the save file to see what the next load makes of it. What was written shows
 * after a restart, and what was changed in memory alone is gone.
 */
#include "app/Registration.h"
#include "persistence/DataManager.h"
#include "persistence/save/Fixtures.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

class DataManagerTest : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        // The types are registered before the fixture sets up the engine, and the last test looks
        // DataManager up by name among them.
        app::registerAllTypes();
        EngineFixture::SetUp();
    }
    // A new run of the game on the same data folder.
    DataManager& restart() {
        // The old engine is destroyed before the new one is built, so the two do not use the same
        // data folder at once. References to a manager from before this call are invalid
        // afterwards.
        engine.reset();
        engine = std::make_unique<Engine>(EngineConfig{assetsDir(), data.path(), 1});
        emptyScene("Test");
        return start();
    }
    DataManager& start() {
        return engine->createGameObject("DataManager").addComponent<DataManager>();
    }
    std::filesystem::path saveFile() const { return data.path() / "Tallowby.Data"; }
    // Files beside the save that a move aside or a write would leave.
    int besideTheSave() const {
        int n = 0;
        // The search at position 0 tests for a prefix. The prefix ends in a dot, so the save file
        // itself is not counted.
        for (const auto& e : std::filesystem::directory_iterator(data.path()))
            n += e.path().filename().string().rfind("Tallowby.Data.", 0) == 0;
        return n;
    }
};

TEST_F(DataManagerTest, FirstStartWritesTheDefaultRecordAndTheNextReadsIt) {
    DataManager& first = start();
    EXPECT_TRUE(log.contains(LogLevel::Info, "Default"));
    EXPECT_TRUE(std::filesystem::exists(saveFile()));
    EXPECT_EQ(first.GetCoins(), 0);
    EXPECT_TRUE(first.LevelIsUnlock(0, 0));
    EXPECT_FALSE(first.LevelIsUnlock(0, 1));
    EXPECT_EQ(first.CurrentLevelScene(), "Level1");
    // Clears the messages of the first run, so that the load message checked below must come from
    // the second.
    log.clear();
    restart();
    EXPECT_TRUE(log.contains(LogLevel::Info, "Load From file"));
}

TEST_F(DataManagerTest, ChangesPersistOnlyThroughTheOperationsThatSave) {
    DataManager& dm = start();
    auto& label = engine->createGameObject("Label").addComponent<Text>();
    dm.SetCoins(500, &label);
    EXPECT_EQ(label.text, "X500");
    // Called after SetCoins, because the save made there would otherwise store the unlocked level
    // as well and the check after the restart would fail.
    dm.UnlockNextLevel(); // in memory only
    EXPECT_TRUE(dm.LevelIsUnlock(0, 1));
    DataManager& again = restart();
    EXPECT_EQ(again.GetCoins(), 500);
    EXPECT_FALSE(again.LevelIsUnlock(0, 1));
    again.UnlockAllLevels(0);
    DataManager& third = restart();
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(third.LevelIsUnlock(0, i)) << i;
}

TEST_F(DataManagerTest, OutOfRangeIndicesAreReportedWithoutTouchingTheRecord) {
    DataManager& dm = start();
    // An unchanged write time shows that the file was not written at all, which comparing the
    // contents could not tell from a save of the same record.
    const auto before = std::filesystem::last_write_time(saveFile());
    EXPECT_FALSE(dm.LevelIsUnlock(3, 0));
    EXPECT_FALSE(dm.LevelIsUnlock(0, 10));
    dm.UnlockAllLevels(7);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "DataManager:"));
    EXPECT_EQ(std::filesystem::last_write_time(saveFile()), before)
        << "a refused change is not saved";
    EXPECT_FALSE(dm.LevelIsUnlock(0, 1));
}

TEST_F(DataManagerTest, TheFirstManagerSurvivesSceneChangesAndASecondOneGoes) {
    DataManager& first = start();
    DataManager& second = start();
    Ref<GameObject> secondObject(&second.gameObject());
    // The second manager's object is gone after a frame. The Ref becomes empty then, whereas the
    // plain reference to it may no longer be used.
    frames(1);
    EXPECT_FALSE(secondObject);
    emptyScene("Next");
    ASSERT_TRUE(engine->scenes().loadNow((data.path() / "Next.scene.json").string()).ok());
    EXPECT_EQ(DataManager::Instance(), &first);
}

TEST_F(DataManagerTest, AnUnreadableSaveIsKeptAsideAndANewRecordStarted) {
    start();
    // Written after the first run has made its save, and read by restart(), where the new manager
    // loads while it is being added.
    std::ofstream(saveFile(), std::ios::trunc) << "not a save";
    DataManager& dm = restart();
    EXPECT_TRUE(log.contains(LogLevel::Error, "could not be read"));
    EXPECT_EQ(dm.GetCoins(), 0);
    int kept = 0;
    // Compares the start of the name and leaves open what follows it. Exactly one such file must
    // exist.
    for (const auto& e : std::filesystem::directory_iterator(data.path()))
        if (e.path().filename().string().rfind("Tallowby.Data.unreadable-", 0) == 0) ++kept;
    EXPECT_EQ(kept, 1);
}

TEST_F(DataManagerTest, LoadWithoutAFileLogsAndLeavesTheRecordEmpty) {
    DataManager& dm = start();
    std::filesystem::remove(saveFile());
    dm.Load();
    EXPECT_TRUE(log.contains(LogLevel::Error, "No File Found"));
    // A failed load drops the record that was in memory. The coin count must then cope with a null
    // record and give 0, and Save must not create a file from it.
    EXPECT_EQ(dm.Data, nullptr);
    EXPECT_EQ(dm.GetCoins(), 0);
    dm.Save();
    EXPECT_FALSE(std::filesystem::exists(saveFile())) << "nothing to save";
}

TEST_F(DataManagerTest, ASaveWithBytesAfterItsEndLoadsWithItsCoins) {
    // Three bytes follow a complete save. They lead to a warning, since the record before them can
    // be read in full, and the file must stay as it is, extra bytes included.
    const std::string bytes = savetest::fixture("progress.dat") + "xyz";
    std::ofstream(saveFile(), std::ios::binary) << bytes;
    DataManager& dm = start();
    EXPECT_EQ(dm.GetCoins(), 2500);
    EXPECT_TRUE(log.contains(LogLevel::Info, "Load From file"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "3 byte(s) after the MessageEnd record"));
    EXPECT_FALSE(log.contains(LogLevel::Error, ""));
    EXPECT_EQ(besideTheSave(), 0) << "nothing moved aside";
    EXPECT_EQ(savetest::readBytes(saveFile().string()), bytes);
}

// A save file the player may replace but not read (permission denied): a whole run, with
// operations that save, leaves it byte for byte as it was. As root, the run is made by a child
// process switched to the unprivileged user "nobody", for whom the mode 000 holds.
TEST_F(DataManagerTest, ASaveThatCannotBeOpenedIsLeftByteForByteAfterARun) {
    namespace fs = std::filesystem;
    const std::string bytes = savetest::fixture("progress.dat");
    std::ofstream(saveFile(), std::ios::binary) << bytes;
    fs::permissions(saveFile(), fs::perms::none);
    // The folder is opened to everyone, so the unprivileged child could replace or rename the
    // file. If the file survives, the manager has left it alone and was not stopped by the
    // folder's permissions.
    fs::permissions(data.path(), fs::perms::all);
    // The child works on its own copy of the engine and the log, so its results can reach the
    // parent through the exit status alone.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group is changed first, because a process that has given up the root user may no
        // longer change it. Status 77 tells the parent to skip the test.
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(77);
        DataManager& dm = start();
        // Each check has its own bit, so one status can report several failures: 5 would mean 1
        // and 4. The child leaves with _exit, which skips destructors and exit handlers, so the
        // parent's test folder and report are not touched twice.
        int failed = 0;
        if (!log.contains(LogLevel::Error, "Permission denied (tried 3 times). Check that"))
            failed |= 1;
        if (dm.GetCoins() != 0 || !log.contains(LogLevel::Info, "Default")) failed |= 2;
        dm.SetCoins(500, nullptr);
        dm.UnlockAllLevels(0);
        dm.Save();
        // The refused saves do not undo the changes, so play can go on with the record in memory
        // for the rest of the run.
        if (dm.GetCoins() != 500 || !dm.LevelIsUnlock(0, 9)) failed |= 4;
        if (!log.contains(LogLevel::Warning, "DataManager: not saved")) failed |= 8;
        ::_exit(failed);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit status to decode, so that case fails here.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot switch to the user nobody";
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "checks failed in the run (1 error text, 2 default record, 4 record in memory, 8 "
           "saves refused)";
    EXPECT_EQ(fs::status(saveFile()).permissions(), fs::perms::none);
    // Read permission is given back for the comparison of bytes, after the check that the run
    // itself had not changed the mode.
    fs::permissions(saveFile(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(savetest::readBytes(saveFile().string()), bytes);
    EXPECT_EQ(besideTheSave(), 0);
}

TEST_F(DataManagerTest, TheParameterlessOperationsCanBeCalledByName) {
    DataManager& dm = start();
    const TypeInfo* type = types::find("DataManager");
    ASSERT_NE(type, nullptr);
    for (const char* name : {"Initialized", "GetCoins", "CurrentLevelScene", "Save", "Load",
                             "SaveAndLoad", "UnlockNextLevel", "UnlockAllWeapons"}) {
        const MethodInfo* method = type->findMethod(name);
        ASSERT_NE(method, nullptr) << name;
        EXPECT_EQ(method->arg, ArgKind::None) << name;
    }
    // Calls through the type information with an empty value as the argument, in line with the
    // ArgKind::None checked above.
    const auto call = [&](const char* name) { type->findMethod(name)->invoke(dm, Value{}); };
    call("UnlockNextLevel");
    EXPECT_TRUE(dm.LevelIsUnlock(0, 1));
    call("Initialized"); // the creation steps again: the record is read back from the file
    EXPECT_FALSE(dm.LevelIsUnlock(0, 1));
    EXPECT_EQ(DataManager::Instance(), &dm);
    call("GetCoins");
    call("CurrentLevelScene");
    EXPECT_FALSE(log.contains(LogLevel::Warning, "DataManager:"));
}
