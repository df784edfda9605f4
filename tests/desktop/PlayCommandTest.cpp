// The play command's flags and its failure without a display; no window opens in these tests.

#include "support/RunExe.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gmock/gmock.h>

using ::testing::HasSubstr;

TEST(PlayCommand, BadFlagsSayWhatToWrite) {
    qmtest::TempDir dir;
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
        EXPECT_EQ(r.exitCode, 1) << flags << "\n" << r.output;
        EXPECT_THAT(r.output, HasSubstr(message)) << flags;
    }
}

TEST(PlayCommand, WithoutADisplayItExitsOneAndSaysWhatToDo) {
    qmtest::TempDir dir;
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const auto r = qmtest::runQuillmoor("play --frames 1 --data-dir '" + dir.path().string() + "'");
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_THAT(r.output, HasSubstr("[error] The game window did not open: no display"));
    EXPECT_THAT(r.output, HasSubstr("quillmoor autoplay"));
}
