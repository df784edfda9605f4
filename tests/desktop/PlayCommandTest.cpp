// The play command's flags and its failure without a display; no window opens in these tests.

#include "support/RunExe.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gmock/gmock.h>
#include <iterator>

using ::testing::HasSubstr;

// Runs the real program once per case and looks for the part of the message that helps the user,
// not the whole output.
TEST(PlayCommand, BadFlagsSayWhatToWrite) {
    qmtest::TempDir dir;
    // Quoted so that a temporary path with a space in it stays one argument.
    const std::string data = " --data-dir '" + dir.path().string() + "'";
    const std::pair<const char*, const char*> cases[] = {
        {"--size 1280", "--size 1280: give the window size as WIDTHxHEIGHT"},
        {"--size 100x100", "from 320x180 to 7680x4320"},
        {"--size 1280x720x3", "--size 1280x720x3: give the window size"},
        {"--screenshot shot.png", "--screenshot shot.png: write FRAME:FILE"},
        {"--screenshot -1:shot.png", "write FRAME:FILE"},
        {"--screenshot 10:", "write FRAME:FILE"},
        {"--fixed-dt 2", "--fixed-dt must be a number of seconds from 0"},
        {"--scene NoSuchScene --frames 1", "NoSuchScene"},
    };
    for (const auto& [flags, message] : cases) {
        const auto r = qmtest::runQuillmoor(std::string("play") + data + " " + flags);
        // The output goes into the failure text, because a wrong exit code alone would not tell
        // which check the program stopped at.
        EXPECT_EQ(r.exitCode, 1) << flags << "\n" << r.output;
        EXPECT_THAT(r.output, HasSubstr(message)) << flags;
    }
}

TEST(PlayCommand, WithoutADisplayItExitsOneAndSaysWhatToDo) {
    qmtest::TempDir dir;
    const char* display = std::getenv("DISPLAY");
    // A copy, because the pointer from getenv may no longer be valid once the environment is
    // changed.
    const std::string saved = display ? display : "";
    // The program inherits this process's environment. X11 and Wayland are both removed, since
    // either one would let a window open on a developer's machine.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const auto r = qmtest::runQuillmoor("play --frames 1 --data-dir '" + dir.path().string() + "'");
    // Put back before the checks, so a failing one does not leave later tests without a display.
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_THAT(r.output, HasSubstr("[error] The game window did not open: no display"));
    EXPECT_THAT(r.output, HasSubstr("quillmoor autoplay"));
}

// The options file is read before the window opens: a damaged one, one from a newer game and
// --reset-options each say what happened, and the game's progress stays as it was.
TEST(PlayCommand, UnusableOptionsAreReportedAndTheProgressKept) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const std::pair<const char*, const char*> cases[] = {
        {"{\"version\": 1, \"music", "is damaged (not a JSON object); the defaults are used"},
        {"{\"version\": 3}", "has version 3; this game reads 1 (it was written by a newer game)"},
        {"{\"version\": 1, \"musicVolume\": 400}", "musicVolume 400 is out of range 0 to 100"},
    };
    // Each case gets its own folder, so options or progress written by one run cannot reach the
    // next.
    for (const auto& [text, message] : cases) {
        qmtest::TempDir dir;
        // Written and closed within the statement, so the program finds the complete file when it
        // starts.
        std::ofstream(dir.path() / "options.json") << text;
        std::ofstream(dir.path() / "settings.json") << "{\"Activity\": 3, \"coin\": 1500}\n";
        // Without a display the run ends early, but the options have been read by then, so their
        // warnings are in the output.
        const auto r =
            qmtest::runQuillmoor("play --frames 1 --data-dir '" + dir.path().string() + "'");
        EXPECT_THAT(r.output, HasSubstr("[warning] Options: ")) << text;
        EXPECT_THAT(r.output, HasSubstr(message)) << r.output;
        std::ifstream settings(dir.path() / "settings.json");
        // Reads the whole file as the program left it. Both values must still be there, which
        // shows that unusable options do not cost the player coins or levels.
        const std::string kept((std::istreambuf_iterator<char>(settings)), {});
        EXPECT_THAT(kept, HasSubstr("\"coin\": 1500")) << text;
        EXPECT_THAT(kept, HasSubstr("\"Activity\": 3")) << text;
    }
    qmtest::TempDir dir;
    // A valid file with a volume other than the default: only a real reset turns the 20 into 100.
    std::ofstream(dir.path() / "options.json") << "{\"version\": 1, \"musicVolume\": 20}";
    const auto r = qmtest::runQuillmoor("play --reset-options --frames 1 --data-dir '" +
                                        dir.path().string() + "'");
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_THAT(r.output, HasSubstr("Options: starting from the defaults (--reset-options)"));
    // The file itself is checked, not just the message: the defaults have to be written back to
    // disk, or the old volume would return at the next start.
    std::ifstream options(dir.path() / "options.json");
    const std::string reset((std::istreambuf_iterator<char>(options)), {});
    EXPECT_THAT(reset, HasSubstr("\"musicVolume\": 100"));
}
