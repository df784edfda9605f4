#pragma once

// Replays a recording (docs/replay.md): its frames with their recorded time steps from its
// recorded start, and at each checkpoint frame the state compared with the recorded one. The
// headless run and the window's play both use it; the scenario player carries out the inputs.
// App code only.

#include "app/Recording.h"
#include "app/ScenarioPlayer.h"
#include "app/StateDigest.h"

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace app {

inline constexpr int kDivergedExitCode = 3;

// The recording-only parts of a scenario read from a recording.
struct RecordingFile {
    RecordingStart start;
    std::vector<std::int64_t> steps; // microseconds per frame, from frame 0
    struct Checkpoint {
        int frame = 0;
        double time = 0;
        std::uint64_t digest = 0;
        int line = 0;
        platform::Json body;
    };
    std::vector<Checkpoint> checkpoints;            // by frame
    std::vector<std::pair<int, std::string>> marks; // frame, comment
    int cutLine = 0;
};

// From a scenario whose first line is a recording header; false, with the file, line and what is
// wrong, when a recording line does not add up (steps that skip frames, a malformed digest).
bool recordingOf(const Scenario& scenario, const std::string& file, RecordingFile& out,
                 std::string& error);

// Checks a replay as it runs: construct it before the first scene loads (its end-of-frame system
// then runs where the recorder's ran), step the engine frames() times with stepOf(frame).
class ReplayCheck {
public:
    ReplayCheck(platform::Engine& engine, RecordingFile recording, std::FILE* out = stdout);
    ~ReplayCheck();
    ReplayCheck(const ReplayCheck&) = delete;
    ReplayCheck& operator=(const ReplayCheck&) = delete;

    int frames() const { return static_cast<int>(recording_.steps.size()); }
    const std::string& recordingScene() const { return recording_.start.scene; }
    float stepOf(int frame) const { return stepSeconds(recording_.steps[frame]); }
    bool diverged() const { return diverged_; }
    int checked() const { return static_cast<int>(next_); } // checkpoints reached so far
    // After the last frame: prints the summary ("identical", where a cut recording stopped, or
    // that the game quit early) and returns the exit code: 0, or kDivergedExitCode.
    int finish(int framesRun);

private:
    void endOfFrame();
    void print(const std::string& text);

    platform::Engine& engine_;
    RecordingFile recording_;
    std::FILE* out_;
    int system_ = 0;
    std::size_t next_ = 0;
    RecordedState recorded_;
    bool diverged_ = false;
};

// A time as replay lines show it: seconds with two decimals.
std::string secondsText(double t);

// The version line a replay prints when the recording comes from another build; empty when the
// versions agree.
std::string versionWarning(const RecordingStart& start);

} // namespace app
