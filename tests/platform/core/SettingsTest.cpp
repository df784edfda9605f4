/*
 * Checks a key-value store kept in a JSON file, together with the atomic file write. Setters
 * change memory at once, endFrame() hands changes over for writing, and flush() makes sure they
 * have arrived before a test looks at the file. Opening a second Settings on the same path is how
 * the tests see what was stored. One test kills a forked writer to show that the file stays whole.
 */
#include "platform/core/Settings.h"

#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using platform::Settings;

TEST(Settings, UnwrittenKeysReadZeroAndWritesPersistAtOnce) {
    qmtest::TempDir dir;
    const auto file = dir.path() / "settings.json";
    {
        // The inner scope destroys s before the file is opened again, so the second object reads
        // what was stored and not what was in memory. No flush() or endFrame() is called here.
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
    // The closing brace is missing, so parsing fails. coin then reads 0, not 5: nothing is taken
    // from the damaged text.
    std::ofstream(file) << "{ \"coin\": 5";
    Settings s(file);
    EXPECT_EQ(s.getInt("coin"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "settings.json.corrupt"));
}

TEST(Files, AtomicWriteReplacesWholeAndReportsFailures) {
    qmtest::TempDir dir;
    const auto file = dir.path() / "a.txt";
    // The result holds an error when there is one, so false means the write succeeded.
    EXPECT_FALSE(platform::writeFileAtomic(file, "one"));
    EXPECT_FALSE(platform::writeFileAtomic(file, "two"));
    EXPECT_EQ(platform::readFile(file), "two");
    // The parent folder doesn't exist and is not created, so this write has to report an error.
    EXPECT_TRUE(platform::writeFileAtomic(dir.path() / "missing" / "a.txt", "x").has_value());
}

// ----- write-behind -----

namespace {
// Runs one frame and counts the writes it started. flush() comes before the second reading so that
// a write still pending from the frame is counted.
std::uint64_t writesAfter(Settings& s, const std::function<void()>& frame) {
    const auto before = s.writesStarted();
    frame();
    s.flush();
    return s.writesStarted() - before;
}
} // namespace

TEST(SettingsWriteBehind, AFrameWritesAtMostOnceAndAnUnchangedWriteNotAtAll) {
    qmtest::TempDir dir;
    Settings s(dir.path() / "settings.json");
    // Stores the value beforehand, so the first case sets something equal to what is already in
    // the file. The cases share s and run in order.
    s.setInt("update", 1);
    s.flush();
    struct Case {
        const char* what;
        std::function<void()> frame;
        std::uint64_t writes;
    };
    const Case cases[] = {
        {"the same value every frame",
         [&] {
             s.setInt("update", 1);
             s.endFrame();
         },
         0},
        {"three changes in one frame",
         [&] {
             // Three changes end in a single write at endFrame(), and the last value of a, 2, is
             // what reaches the file.
             s.setInt("a", 1);
             s.setInt("a", 2);
             s.setInt("b", 3);
             s.endFrame();
         },
         1},
        {"a change and its undoing",
         [&] {
             // c reads 0 both before and after this frame, but it still costs one write.
             s.setInt("c", 9);
             s.setInt("c", 0);
             s.endFrame();
         },
         1},
        {"deleting a key never written",
         [&] {
             s.deleteKey("nothing");
             s.endFrame();
         },
         0},
        {"a frame with nothing", [&] { s.endFrame(); }, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(writesAfter(s, c.frame), c.writes) << c.what;
    Settings again(dir.path() / "settings.json");
    EXPECT_EQ(again.getInt("a"), 2);
    EXPECT_EQ(again.getInt("b"), 3);
}

TEST(SettingsWriteBehind, ReadsSeeAWriteAtOnceAndTheFileAfterTheFrame) {
    qmtest::TempDir dir;
    const auto file = dir.path() / "settings.json";
    Settings s(file);
    s.setInt("coin", 500);
    EXPECT_EQ(s.getInt("coin"), 500) << "the value is in memory before the frame ends";
    EXPECT_FALSE(std::filesystem::exists(file)) << "no disk work inside the frame";
    s.endFrame();
    s.flush();
    EXPECT_EQ(Settings(file).getInt("coin"), 500);
}

TEST(SettingsWriteBehind, TheEngineStoresAtTheFrameEndAndWhenFocusIsLost) {
    qmtest::TempDir dir;
    platform::EngineConfig config;
    config.dataDir = dir.path();
    platform::Engine engine(config);
    const auto file = engine.settings().file();
    engine.settings().setInt("POP", 1);
    // The step ends a frame, which hands the change over; flush() then completes the write before
    // the file is read.
    engine.step(1.f / 60.f);
    engine.settings().flush();
    EXPECT_EQ(Settings(file).getInt("POP"), 1);

    engine.settings().setInt("refresh", 1);
    engine.broadcastApplicationFocus(false); // no frame end needed: the app may be killed now
    // There is no flush() before this, so the write has to be finished when the focus call
    // returns.
    EXPECT_EQ(Settings(file).getInt("refresh"), 1);
}

TEST(SettingsWriteBehind, AKilledProcessLeavesTheLastStoredFileWhole) {
    qmtest::TempDir dir;
    const auto file = dir.path() / "settings.json";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child stays in this loop until it is killed, so it does not run on into the rest of the
    // test.
    if (child == 0) {
        Settings s(file);
        for (int frame = 0;; ++frame) { // written every frame until killed
            s.setInt("update", frame);
            s.endFrame();
        }
    }
    while (!std::filesystem::exists(file))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Frame 0 stores 0, so the child gets time for more frames; a value above 0 is expected below.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(child, SIGKILL);
    // Waits until the child is gone, after which it can't change the file being checked.
    waitpid(child, nullptr, 0);
    const auto text = platform::readFile(file);
    ASSERT_TRUE(text);
    EXPECT_TRUE(nlohmann::json::accept(*text)) << "never a torn file";
    EXPECT_GT(Settings(file).getInt("update"), 0);
    // Opening the file above would have set an unreadable one aside under this name, so the check
    // has to follow it.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.corrupt"));
}
