#include "Fixtures.h"
#include "persistence/save/AtomicFile.h"
#include "persistence/save/JsonFormat.h"
#include "persistence/save/SaveCodec.h"
#include "persistence/save/SaveLoadData.h"
#include "persistence/save/Startup.h"
#include "platform/core/Files.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using SaveLoadData::LoadStatus;

void writeText(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// 2024-01-31 23:59:59 UTC.
const auto kNow = std::chrono::system_clock::from_time_t(1706745599);

TEST(SaveFile, ThePathIsTheFolderAndTheNameJoinedAsTheyAre) {
    EXPECT_EQ(SaveLoadData::SaveFilePath("/data/quillmoor"), "/data/quillmoor/Tallowby.Data");
    EXPECT_EQ(SaveLoadData::SaveFilePath("rel"), "rel/Tallowby.Data");
}

TEST(SaveFile, SaveThenLoadGivesTheRecordBack) {
    qmtest::TempDir dir;
    const std::string folder = dir.path().string();
    EXPECT_FALSE(SaveLoadData::FileCheck(folder));
    const SaveLoadData::LoadResult none = SaveLoadData::LoadData(folder);
    EXPECT_EQ(none.status, LoadStatus::NoFile);
    EXPECT_EQ(none.error, "No File Found");
    EXPECT_FALSE(none.data);

    GameData data;
    data.m_PlayerData->PlayerCoins = 42;
    ASSERT_FALSE(SaveLoadData::SaveData(folder, data));
    EXPECT_TRUE(SaveLoadData::FileCheck(folder));
    const SaveLoadData::LoadResult loaded = SaveLoadData::LoadData(folder);
    ASSERT_EQ(loaded.status, LoadStatus::Loaded) << loaded.error;
    EXPECT_EQ(save::toJson(*loaded.data), save::toJson(data));
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"Tallowby.Data"})
        << "no temporary file left";
}

TEST(SaveFile, UnreadableFilesSayWhy) {
    qmtest::TempDir dir;
    const std::string folder = dir.path().string();
    const std::string path = SaveLoadData::SaveFilePath(folder);
    const struct {
        const char* name;
        std::function<void()> make;
        const char* error;
    } cases[] = {
        {"garbage", [&] { writeText(path, "not a save"); }, "not a serialization stream"},
        {"not a record", [&] { writeText(path, savetest::fixture("notgamedata.dat")); },
         "the root object is a PlayerData, not a GameData (at byte 82)"},
        {"truncated", [&] { writeText(path, savetest::fixture("default.dat").substr(0, 700)); },
         "runs past the end of the stream (700 bytes) (at byte 700)"},
        {"too large",
         [&] {
             writeText(path, "");
             fs::resize_file(path, SaveLoadData::kMaxSaveFileBytes + 1);
         },
         "more than the 16777216 allowed"},
        {"a folder", [&] { fs::create_directory(path); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        fs::remove_all(path);
        c.make();
        const SaveLoadData::LoadResult r = SaveLoadData::LoadData(folder);
        EXPECT_EQ(r.status, LoadStatus::Unreadable) << c.name;
        EXPECT_FALSE(r.data) << c.name;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
    }
}

TEST(SaveFile, AFailedWriteLeavesWhatWasThere) {
    qmtest::TempDir dir;
    const fs::path target = dir.path() / "occupied";
    fs::create_directory(target);
    const auto error = platform::writeFileAtomic(target.string(), "bytes");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("cannot rename"), std::string::npos) << *error;
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"occupied"});

    const auto missing = platform::writeFileAtomic((dir.path() / "none" / "file").string(), "x");
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->find("cannot create a temporary file for"), std::string::npos) << *missing;
}

TEST(SaveFile, MovingAsideKeepsEveryEarlierCopy) {
    qmtest::TempDir dir;
    const std::string path = (dir.path() / "Tallowby.Data").string();
    for (const char* content : {"first", "second"}) {
        writeText(path, content);
        const save::MovedAside moved = save::moveAside(path, kNow);
        ASSERT_FALSE(moved.error) << *moved.error;
    }
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string>{"Tallowby.Data.unreadable-20240131-235959",
                                        "Tallowby.Data.unreadable-20240131-235959-2"}));
    EXPECT_EQ(savetest::readBytes(path + ".unreadable-20240131-235959"), "first");
    EXPECT_EQ(savetest::readBytes(path + ".unreadable-20240131-235959-2"), "second");
}

TEST(SaveFile, FirstStartWritesTheDefaultAndTheNextReadsIt) {
    qmtest::TempDir dir;
    const std::string folder = dir.path().string();
    const save::Startup first = save::openSave(folder, kNow);
    EXPECT_FALSE(first.loadedFromFile);
    EXPECT_TRUE(first.error.empty()) << first.error;
    ASSERT_TRUE(first.data);
    EXPECT_EQ(savetest::readBytes(SaveLoadData::SaveFilePath(folder)), save::encode(GameData()));

    const save::Startup second = save::openSave(folder, kNow);
    EXPECT_TRUE(second.loadedFromFile);
    ASSERT_TRUE(second.data);
    EXPECT_EQ(save::toJson(*second.data), save::toJson(GameData()));
}

TEST(SaveFile, AnUnreadableSaveIsMovedAsideAndReplacedByTheDefault) {
    qmtest::TempDir dir;
    const std::string folder = dir.path().string();
    const std::string path = SaveLoadData::SaveFilePath(folder);
    writeText(path, "\x00\x01garbage");
    const save::Startup start = save::openSave(folder, kNow);
    EXPECT_FALSE(start.loadedFromFile);
    EXPECT_NE(start.unreadable.find(path + ": "), std::string::npos) << start.unreadable;
    EXPECT_NE(start.unreadable.find("(at byte "), std::string::npos) << start.unreadable;
    EXPECT_EQ(start.movedTo, path + ".unreadable-20240131-235959");
    EXPECT_EQ(savetest::readBytes(start.movedTo), "\x00\x01garbage");
    EXPECT_TRUE(start.error.empty()) << start.error;
    const SaveLoadData::LoadResult now = SaveLoadData::LoadData(folder);
    ASSERT_EQ(now.status, LoadStatus::Loaded);
    EXPECT_EQ(save::toJson(*now.data), save::toJson(GameData()));
}

// Reads that fail for a reason other than the file's content: an I/O error (this process's own
// memory at address 0 cannot be read) and a symbolic link loop (the open fails).
TEST(SaveFile, AFileThatCannotBeReadIsTriedAgainThenLeftUntouched) {
    const struct {
        const char* name;
        const char* target; // of the link at the save path; null: the link itself
        const char* error;
    } cases[] = {
        {"I/O error", "/proc/self/mem", "cannot read"},
        {"link loop", nullptr, "cannot open"},
    };
    for (const auto& c : cases) {
        qmtest::TempDir dir;
        const std::string folder = dir.path().string();
        const std::string path = SaveLoadData::SaveFilePath(folder);
        const std::string target = c.target ? c.target : path;
        fs::create_symlink(target, path);
        int pauses = 0;
        const save::Startup start = save::openSave(folder, kNow, {3, [&] { ++pauses; }});
        EXPECT_EQ(pauses, 2) << c.name;
        EXPECT_FALSE(start.loadedFromFile) << c.name;
        EXPECT_TRUE(start.keepFile) << c.name;
        EXPECT_NE(start.inaccessible.find(c.error), std::string::npos) << start.inaccessible;
        EXPECT_NE(start.inaccessible.find("(tried 3 times). Check that the file and its folder"),
                  std::string::npos)
            << start.inaccessible;
        EXPECT_TRUE(start.unreadable.empty() && start.movedTo.empty()) << c.name;
        ASSERT_TRUE(start.data) << c.name;
        EXPECT_EQ(save::toJson(*start.data), save::toJson(GameData())) << c.name;
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"Tallowby.Data"}) << c.name;
        EXPECT_EQ(fs::read_symlink(path), target) << c.name << ": the link is still there";
    }
}

TEST(SaveFile, AReadThatWorksWhenTriedAgainLoadsTheFile) {
    qmtest::TempDir dir;
    const std::string folder = dir.path().string();
    const std::string path = SaveLoadData::SaveFilePath(folder);
    fs::create_symlink(path, path);
    const save::Startup start =
        save::openSave(folder, kNow, {3, [&] {
                                          fs::remove(path);
                                          writeText(path, savetest::fixture("progress.dat"));
                                      }});
    EXPECT_TRUE(start.loadedFromFile);
    EXPECT_FALSE(start.keepFile);
    ASSERT_TRUE(start.data);
    EXPECT_EQ(start.data->m_PlayerData->PlayerCoins, 2500);
}

// The file was there when checked: missing at the read, it is tried again, and a file still gone
// is an access problem, not a first start.
TEST(SaveFile, AFileGoneBetweenTheCheckAndTheReadIsTriedAgain) {
    qmtest::TempDir dir;
    const std::string folder = dir.path().string();
    int pauses = 0;
    const SaveLoadData::LoadResult gone = save::loadRetrying(folder, true, {3, [&] { ++pauses; }});
    EXPECT_EQ(gone.status, LoadStatus::Inaccessible);
    EXPECT_EQ(pauses, 2);
    EXPECT_NE(gone.error.find("was there a moment ago and cannot be found now (tried 3 times)"),
              std::string::npos)
        << gone.error;
    EXPECT_TRUE(namesIn(folder).empty()) << "nothing written";

    const SaveLoadData::LoadResult back =
        save::loadRetrying(folder, true, {3, [&] {
                                              writeText(SaveLoadData::SaveFilePath(folder),
                                                        savetest::fixture("progress.dat"));
                                          }});
    ASSERT_EQ(back.status, LoadStatus::Loaded) << back.error;
    EXPECT_EQ(back.data->m_PlayerData->PlayerCoins, 2500);
    EXPECT_EQ(save::loadRetrying(folder + "/none", false).status, LoadStatus::NoFile)
        << "without the check, a missing file is no file, at once";
}

TEST(SaveFile, BytesAfterTheStreamAreReportedAndTheFileIsKept) {
    qmtest::TempDir dir;
    const std::string folder = dir.path().string();
    const std::string path = SaveLoadData::SaveFilePath(folder);
    const std::string bytes = savetest::fixture("progress.dat") + "\n";
    writeText(path, bytes);
    const save::Startup start = save::openSave(folder, kNow);
    EXPECT_TRUE(start.loadedFromFile);
    ASSERT_TRUE(start.data);
    EXPECT_EQ(start.data->m_PlayerData->PlayerCoins, 2500);
    ASSERT_EQ(start.warnings.size(), 1u);
    EXPECT_EQ(start.warnings[0], path + ": 1 byte(s) after the MessageEnd record at byte 1454 are "
                                        "ignored (at byte 1455)");
    EXPECT_TRUE(start.unreadable.empty()) << start.unreadable;
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"Tallowby.Data"});
    EXPECT_EQ(savetest::readBytes(path), bytes);
}

// Records that differ in size and content, so a torn file cannot pass for any of them.
GameData numbered(int n) {
    GameData data;
    data.m_PlayerData->PlayerCoins = n;
    auto& levels = *(*data.m_EpisodeData)[0]->m_LevelData;
    const int count = 1 + (n * 7919) % 500;
    for (int i = static_cast<int>(levels.size()); i < count; ++i) {
        levels.push_back(std::make_shared<LevelData>(
            "L" + std::to_string(n) + "-" + std::to_string(i), i % 2 == 0));
    }
    return data;
}

// A child process saves record after record and is killed at a random moment; whatever is on
// disk afterwards must be one of the records it wrote, whole.
TEST(SaveFile, AKilledWriterLeavesTheOldOrTheNewRecordWhole) {
    qmtest::TempDir dir;
    const std::string folder = dir.path().string();
    ASSERT_FALSE(SaveLoadData::SaveData(folder, numbered(0)));
    std::mt19937 random(20240131);
    std::uniform_int_distribution<int> delayMicros(0, 60000);
    int last = 0;
    int midWrite = 0;
    constexpr int kills = 100;
    for (int k = 0; k < kills; ++k) {
        const int from = last + 1;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = from;; ++n)
                SaveLoadData::SaveData(folder, numbered(n));
        }
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        for (const std::string& name : namesIn(folder)) {
            if (name.find(".tmp-") != std::string::npos) {
                ++midWrite;
                fs::remove(dir.path() / name);
            }
        }
        const SaveLoadData::LoadResult r = SaveLoadData::LoadData(folder);
        ASSERT_EQ(r.status, LoadStatus::Loaded) << "kill " << k << ": " << r.error;
        const int n = r.data->m_PlayerData->PlayerCoins;
        ASSERT_GE(n, last) << "kill " << k;
        ASSERT_EQ(save::toJson(*r.data), save::toJson(numbered(n))) << "kill " << k;
        last = n;
    }
    std::cout << "[kill test] " << kills << " kills, " << midWrite
              << " of them during a write (a temporary file was left), " << last
              << " records written\n";
    EXPECT_GT(midWrite, 0) << "no kill landed during a write; the test showed nothing";
}

} // namespace
