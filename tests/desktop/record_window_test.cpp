// A recorded window run: the main menu, the level selection and the first level's walk and skip,
// driven by a scenario under Xvfb at the wall clock's uneven frame times, written with --record,
// then replayed headless frame-exact; a changed stored setting at the start is found at the first
// checkpoint and named.

#include "support/RunExe.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <set>

using ::testing::ContainsRegex;
using ::testing::HasSubstr;

namespace {

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(RecordWindow, AWindowRunReplaysHeadlessIdenticallyAndAChangedSettingIsNamed) {
    const qmtest::VirtualDisplay display;
    QM_NEED_DISPLAY(display);
    qmtest::TempDir dir;
    const auto data = dir.path() / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"sound": 1, "coin": 300})";
    const auto file = dir.path() / "run.jsonl";
    const auto r = qmtest::runQuillmoor(
        "play --data-dir '" + data.string() + "' --scene MainMenu --size 320x180 --scenario " +
        "tests/desktop/scenarios/record_mission.jsonl --record '" + file.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_THAT(r.output, ContainsRegex(R"(\[record\] 3001 frames, [0-9]+ checkpoints)"));

    const std::string text = fileText(file);
    EXPECT_THAT(text, HasSubstr(R"({"frame":2000,"axis":"Vertical","value":1.0})"));
    EXPECT_THAT(text, HasSubstr(R"("click":"Canvas/Play")"));
    // The wall clock's steps, each kept to the microsecond.
    std::set<std::string> steps;
    for (std::size_t at = text.find("\"steps\":["); at != std::string::npos;
         at = text.find("\"steps\":[", at + 1))
        steps.insert(text.substr(at + 9, text.find_first_of(",]", at + 9) - at - 9));
    EXPECT_GT(steps.size(), 1u) << "frame times vary in a window";

    // Three replays here; the in-process house recording replays ten times in a row.
    for (int i = 0; i < 3; ++i) {
        const auto replay = qmtest::runQuillmoor("run --scenario '" + file.string() + "'");
        ASSERT_EQ(replay.exitCode, 0) << "replay " << i + 1 << "\n" << replay.output;
        EXPECT_THAT(replay.output,
                    ContainsRegex(R"(\[replay\] 3001 frames, [0-9]+ checkpoints, identical)"));
    }

    std::string changed = text;
    const auto at = changed.find(R"("coin":300)");
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, 10, R"("coin":900)");
    std::ofstream(file, std::ios::binary) << changed;
    const auto diverged = qmtest::runQuillmoor("run --scenario '" + file.string() + "'");
    EXPECT_EQ(diverged.exitCode, 3) << diverged.output;
    EXPECT_THAT(diverged.output, ContainsRegex(R"(\[replay\] diverged at frame [0-9]+ \(t = 1\.)"
                                               R"([0-9]+ s\): setting coin: recorded 300, )"
                                               R"(replayed 900)"));
}
