// Recorded play replayed headless: a run of the house recorded in-process with uneven time steps
// (as a window has them) replays identically, again and again; a changed start, a cut file and
// another build's recording say what they are; replay-diff names what two runs do differently.

#include "app/Recording.h"
#include "app/RecordingReplay.h"
#include "app/Registration.h"
#include "app/RunCommand.h"
#include "app/StateDigest.h"
#include "app/Version.h"
#include "app/replay_diff_command.h"
#include "core/GameConstants.h"
#include "platform/core/Engine.h"
#include "support/RunExe.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <sstream>

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

namespace fs = std::filesystem;

// Uneven steps, as a window's frames come: a cycle of seven.
const float kWindowSteps[] = {0.016f, 0.021f, 0.013f, 0.033f, 0.017f, 0.016f, 0.05f};

// The seven steps add up to 0.166 s. Frame 150 comes after 21 whole cycles (3.486 s) and three
// more steps (0.05 s), about 3.54 s in, which is why the replay's mark is expected at "t = 3.".
constexpr int kMarkFrame = 150;
constexpr int kFocusFrame = 200;

// Records a headless run from `scene`, driven by `scenario`, as the window's play does.
void recordRun(const fs::path& dataDir, const std::string& scene, const std::string& scenario,
               const fs::path& out, int frames) {
    app::registerAllTypes();
    // The recording runs inside the test process, so statics left by an earlier run would leak
    // into this one's start. They are reset again at the end for the same reason.
    game::resetGameStatics();
    std::optional<app::Scenario> driven;
    // The path operator drops its left side when the right one is absolute, so a scenario in a
    // temporary directory works here as well as one named relative to the source tree.
    ASSERT_TRUE(app::readRunScenario(fs::path(QM_SOURCE_DIR) / scenario, driven));
    platform::Engine engine({fs::path(QM_SOURCE_DIR) / "assets", dataDir, 7});
    std::string error;
    // The recorder opens before the run starts and reads the driven lines now, because startRun
    // below takes the scenario by move.
    auto recorder = app::Recorder::open(engine, out, app::startOf(engine, 7, scene),
                                        app::drivenLines(*driven), error);
    ASSERT_TRUE(recorder) << error;
    const app::StartedRun run = app::startRun(engine, scene, std::move(driven));
    ASSERT_TRUE(run.ok);
    for (int f = 0; f < frames && !engine.quitRequested(); ++f) {
        // The scenario's input for this frame has to be in place before the engine steps.
        run.player->beforeFrame();
        // The tester presses F9 once; the window loses focus and gets it back once.
        const int marks = f == kMarkFrame ? 1 : 0;
        const std::vector<bool> focus =
            f == kFocusFrame ? std::vector<bool>{false, true} : std::vector<bool>{};
        // The engine gets the same loss and return of focus, in the same order, as the list handed
        // to the recorder. If the two disagreed, the recording would describe another run than the
        // one played.
        if (!focus.empty()) {
            engine.broadcastApplicationFocus(false);
            engine.broadcastApplicationPause(true);
            engine.broadcastApplicationFocus(true);
            engine.broadcastApplicationPause(false);
        }
        // The engine steps by what the recorder returns, not by the raw table entry. The table
        // repeats: frame 9 takes entry 2, 0.013 s.
        engine.step(recorder->beforeStep(kWindowSteps[f % std::size(kWindowSteps)], marks, focus));
    }
    recorder->finish();
    game::resetGameStatics();
}

// Binary mode keeps the line ends as written, so the tests can search, replace and cut at exact
// offsets.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file, and closes it at the end of the statement, so a process started next
// reads all of it.
void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Passes neither a scene nor a data directory: the recording's header brings the scene and the
// starting settings.
qmtest::ExeResult replayFile(const fs::path& file) {
    return qmtest::runQuillmoor("run --scenario '" + file.string() + "'");
}

// The house with the player walking, turning and jumping, and the settings a player has.
class HouseRecording : public ::testing::Test {
protected:
    // The settings must be on disk before the engine is created, since the recording's header is
    // expected to hold them. A fatal failure in recordRun also counts for this test, so GoogleTest
    // then skips the test body.
    void SetUp() override {
        fs::create_directories(dir.path() / "data");
        writeText(dir.path() / "data" / "settings.json", R"({"sound": 1, "coin": 300})");
        recordRun(dir.path() / "data", "House", "tests/app/scenarios/walk_furnished_house.jsonl",
                  file, 420);
    }
    // Must stay declared before the file path, whose initializer uses it; members are initialized
    // in the order of declaration.
    qmtest::TempDir dir;
    fs::path file = dir.path() / "house.jsonl";
};

} // namespace

TEST_F(HouseRecording, ReplaysIdenticallyTenTimesInARow) {
    const std::string text = readText(file);
    EXPECT_THAT(text, HasSubstr(R"({"frame":55,"axis":"Vertical","value":1.0})"));
    // 42 frames are six cycles of 0.166 s, or 0.996 s; frame 42's own step of 0.016 s takes the
    // run to 1.012 s.
    EXPECT_THAT(text, HasSubstr(R"({"frame":42,"checkpoint":{)")) << "after the first second";
    EXPECT_THAT(text, HasSubstr(R"({"frame":200,"focus":false})"));
    for (int i = 0; i < 10; ++i) {
        const auto r = replayFile(file);
        ASSERT_EQ(r.exitCode, 0) << "replay " << i + 1 << "\n" << r.output;
        EXPECT_THAT(r.output, ::testing::ContainsRegex(
                                  R"(\[replay\] 420 frames, [0-9]+ checkpoints, identical)"));
        EXPECT_THAT(r.output, Not(HasSubstr("[warning] This recording")));
        EXPECT_THAT(r.output,
                    ContainsRegex(R"(\[replay\] frame 150: F9: marked at t = 3\.[0-9]+ s)"));
    }
}

TEST_F(HouseRecording, AChangedStartingSettingDivergesAtTheFirstCheckpointAndIsNamed) {
    std::string text = readText(file);
    const auto at = text.find(R"("coin":300)");
    ASSERT_NE(at, std::string::npos) << "the start's settings are in the header";
    // The text found is 10 characters long, and so is its replacement. The first match is the
    // header's, as the header is the first line.
    text.replace(at, 10, R"("coin":900)");
    writeText(file, text);
    const auto r = replayFile(file);
    EXPECT_EQ(r.exitCode, app::kDivergedExitCode) << r.output;
    EXPECT_THAT(r.output, ::testing::ContainsRegex(
                              R"(\[replay\] diverged at frame [0-9]+ \(t = 1\.[0-9]+ s\): )"
                              R"(setting coin: recorded 300, replayed 900)"));
}

TEST_F(HouseRecording, ACutRecordingReplaysToItsLastWholeLineAndSaysWhereItStopped) {
    std::string text = readText(file);
    // Keep about half, cut inside a line, as a crash in the middle of a write leaves it.
    const auto lineStart = text.rfind('\n', text.size() / 2) + 1;
    // Twelve characters into a line that begins with a frame number, such as {"frame":210, is
    // before its closing brace, so the last line can't be read as whole. The lines before it stay
    // intact and must still replay as identical.
    text.resize(lineStart + 12);
    writeText(file, text);
    const auto r = replayFile(file);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_THAT(r.output, ::testing::ContainsRegex(R"(\[replay\] the recording stops at line )"
                                                   R"([0-9]+, cut mid-line)"));
    EXPECT_THAT(r.output, ::testing::ContainsRegex(R"(\[replay\] [0-9]+ frames, [0-9]+ )"
                                                   R"(checkpoints, identical)"));
}

TEST_F(HouseRecording, AnotherVersionsRecordingReplaysWithOneWarningNamingBoth) {
    std::string text = readText(file);
    // Built from the running version so that the test holds after a version change.
    const std::string ours = "\"version\":\"" + std::string(app::kBuildVersion) + "\"";
    const auto at = text.find(ours);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, ours.size(), R"("version":"0.1.0")");
    writeText(file, text);
    const auto r = replayFile(file);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::string warning = "[warning] This recording was made by Quillmoor 0.1.0; this is "
                                "Quillmoor " +
                                std::string(app::kBuildVersion);
    EXPECT_THAT(r.output, HasSubstr(warning));
    // First and last position are equal only when the tag occurs once; the check above has already
    // ruled out that it is absent.
    EXPECT_EQ(r.output.find("[warning]"), r.output.rfind("[warning]")) << r.output;
}

TEST_F(HouseRecording, ReplayDiffNamesTheFirstCheckpointAndTheObjectsThatDiffer) {
    const fs::path other = dir.path() / "other.jsonl";
    fs::remove_all(dir.path() / "data2");
    // A data directory of its own with equal settings, so that the two runs differ by their input
    // alone.
    fs::create_directories(dir.path() / "data2");
    writeText(dir.path() / "data2" / "settings.json", R"({"sound": 1, "coin": 300})");
    // The same start, but the player stands still.
    const fs::path still = dir.path() / "still.jsonl";
    // Frame 419 is the last of the 420, and the line carries no input.
    writeText(still, R"({"frame": 419, "comment": "nothing happens"})"
                     "\n");
    recordRun(dir.path() / "data2", "House", still.string(), other, 420);

    std::ostringstream out, err;
    EXPECT_EQ(app::runReplayDiff(file, file, out, err), 0) << err.str();
    EXPECT_THAT(out.str(),
                ::testing::ContainsRegex(R"(\[replay-diff\] [0-9]+ checkpoints, identical)"));
    // Emptied so that the patterns below can't match text from the identical comparison.
    out.str("");
    EXPECT_EQ(app::runReplayDiff(file, other, out, err), app::kDivergedExitCode) << err.str();
    EXPECT_THAT(out.str(), ::testing::ContainsRegex(R"(\[replay-diff\] first difference at frame )"
                                                    R"([0-9]+ \(t = [0-9.]+ s\))"));
    EXPECT_THAT(out.str(), HasSubstr("Player")) << out.str();
    EXPECT_THAT(out.str(), ::testing::ContainsRegex("position: A \\(")) << out.str();

    std::ostringstream none;
    // A plain scenario has no recording header, so it is refused as an input instead of being
    // compared.
    EXPECT_EQ(app::runReplayDiff(file, still, out, none), 1);
    EXPECT_THAT(none.str(), HasSubstr("not a recording"));
}

// The recording's own lines are checked when the file is read, like every scenario line, and the
// steps must cover the frames without a gap.
TEST(RecordingLines, MalformedOnesAreRefusedWithTheirLine) {
    qmtest::TempDir dir;
    const std::string header = R"({"frame":0,"recording":{"version":"0.9.0","scene":"House"}})";
    const std::pair<std::string, std::string> cases[] = {
        {R"({"frame":0,"steps":[16000]})"
         "\n" +
             header,
         "must be the first line"},
        {header + "\n"
                  R"({"frame":0,"steps":[16000,-3]})",
         "a \"steps\" line is"},
        {header + "\n"
                  R"({"frame":4,"checkpoint":{"t":1}})",
         "a \"checkpoint\" line is"},
        {header + "\n"
                  R"({"frame":3,"screen":[0,720]})",
         "a \"screen\" line is"},
        {header + "\n"
                  R"({"frame":3,"button":"Jump","held":1})",
         "a \"button\" line is"},
        {header + "\n"
                  R"({"frame":3,"click":"A/B","before":"yes"})",
         "a \"click\" line is"},
        {header + "\n"
                  R"({"frame":0,"steps":[16000]})"
                  "\n"
                  R"({"frame":5,"steps":[16000]})",
         ":3: the time steps go on from frame 1, not 5"},
        {header + "\n"
                  R"({"frame":0,"checkpoint":{"t":0,"digest":"xyz"}})",
         "\"digest\" is 16 lower-case hex digits"},
    };
    for (const auto& [text, message] : cases) {
        const auto file = dir.path() / "bad.jsonl";
        writeText(file, text + "\n");
        std::string error;
        auto scenario = app::readScenario(file, error);
        app::RecordingFile recording;
        // A line may be refused while the file is read or while the recording is taken from it.
        // Both write to the same error, and the second stage needs a scenario, so it is skipped
        // when the first fails.
        if (scenario) app::recordingOf(*scenario, file.string(), recording, error);
        EXPECT_THAT(error, HasSubstr(message)) << text;
    }
}
