#include "platform/core/Files.h"
#include "platform/core/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using platform::Settings;

TEST(Settings, UnwrittenKeysReadZeroAndWritesPersistAtOnce) {
    qmtest::TempDir dir;
    const auto file = dir.path() / "settings.json";
    {
        Settings s(file);
        EXPECT_EQ(s.getInt("coin"), 0);
        EXPECT_FALSE(s.hasKey("coin"));
        s.setInt("coin", 500);
        s.setInt("sound", 1);
        s.deleteKey("sound");
    }
    Settings again(file);
    EXPECT_EQ(again.getInt("coin"), 500);
    EXPECT_FALSE(again.hasKey("sound"));
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename(), "settings.json") << "no temporary file is left behind";
}

TEST(Settings, AnUnreadableFileIsKeptAsideAndDefaultsAreUsed) {
    qmtest::TempDir dir;
    const auto file = dir.path() / "settings.json";
    std::ofstream(file) << "{ \"coin\": 5";
    Settings s(file);
    EXPECT_EQ(s.getInt("coin"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "settings.json.corrupt"));
}

TEST(Files, AtomicWriteReplacesWholeAndReportsFailures) {
    qmtest::TempDir dir;
    const auto file = dir.path() / "a.txt";
    EXPECT_FALSE(platform::writeFileAtomic(file, "one"));
    EXPECT_FALSE(platform::writeFileAtomic(file, "two"));
    EXPECT_EQ(platform::readFile(file), "two");
    EXPECT_TRUE(platform::writeFileAtomic(dir.path() / "missing" / "a.txt", "x").has_value());
}
