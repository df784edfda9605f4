#include "app/RecordingReplay.h"

#include "app/Version.h"
#include "platform/core/Engine.h"

#include <cinttypes>

namespace app {

using platform::Json;

namespace {

constexpr std::size_t kDifferencesShown = 8; // the first names the cause; a few more give context

bool parseDigest(const std::string& text, std::uint64_t& out) {
    if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    out = std::stoull(text, nullptr, 16);
    return true;
}

} // namespace

std::string secondsText(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", t);
    return buf;
}

bool recordingOf(const Scenario& scenario, const std::string& file, RecordingFile& out,
                 std::string& error) {
    out = {};
    out.cutLine = scenario.cutLine;
    for (const ScenarioStep& step : scenario.steps) {
        const std::string where = file + ":" + std::to_string(step.line) + ": ";
        const Json& j = step.action;
        if (j.contains("recording")) {
            if (!startFrom(j["recording"], out.start, error)) {
                error = where + "the recording's header: " + error;
                return false;
            }
        } else if (j.contains("steps")) {
            if (step.frame != static_cast<int>(out.steps.size())) {
                error = where + "the time steps go on from frame " +
                        std::to_string(out.steps.size()) + ", not " + std::to_string(step.frame) +
                        ": a steps line is missing or out of place";
                return false;
            }
            for (const Json& us : j["steps"])
                out.steps.push_back(us.get<std::int64_t>());
        } else if (j.contains("checkpoint")) {
            RecordingFile::Checkpoint c{step.frame, j["checkpoint"]["t"].get<double>(), 0,
                                        step.line, j["checkpoint"]};
            if (!parseDigest(c.body["digest"].get<std::string>(), c.digest)) {
                error = where + "a checkpoint's \"digest\" is 16 lower-case hex digits";
                return false;
            }
            out.checkpoints.push_back(std::move(c));
        } else if (j.contains("comment")) {
            out.marks.emplace_back(step.frame, j["comment"].get<std::string>());
        }
    }
    // A cut recording may end with checkpoints whose steps did not reach the file.
    std::erase_if(out.checkpoints, [&](const RecordingFile::Checkpoint& c) {
        return c.frame >= static_cast<int>(out.steps.size());
    });
    return true;
}

std::string versionWarning(const RecordingStart& start) {
    if (start.version == kBuildVersion) return {};
    return "This recording was made by Quillmoor " +
           (start.version.empty() ? std::string("(no version)") : start.version) +
           "; this is Quillmoor " + std::string(kBuildVersion) + ". It may not replay identically";
}

ReplayCheck::ReplayCheck(platform::Engine& engine, RecordingFile recording, std::FILE* out)
    : engine_(engine), recording_(std::move(recording)), out_(out) {
    system_ = engine_.addSystem(platform::FramePhase::EndOfFrame, [this] { endOfFrame(); });
}

ReplayCheck::~ReplayCheck() {
    engine_.removeSystem(system_);
}

void ReplayCheck::print(const std::string& text) {
    std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
}

void ReplayCheck::endOfFrame() {
    const int frame = engine_.time().frameCount - 1;
    for (const auto& [at, comment] : recording_.marks)
        if (at == frame) print("[replay] frame " + std::to_string(frame) + ": " + comment);
    if (diverged_ || next_ >= recording_.checkpoints.size() ||
        recording_.checkpoints[next_].frame != frame)
        return;
    const RecordingFile::Checkpoint& c = recording_.checkpoints[next_++];
    std::string error;
    if (!applyCheckpoint(recorded_, c.body, error)) {
        print("[replay] line " + std::to_string(c.line) + ": " + error +
              "; the recording cannot be checked from here on");
        diverged_ = true;
        engine_.quit();
        return;
    }
    const StateSnapshot live = captureState(engine_);
    if (digestOf(live) == c.digest) return;
    diverged_ = true;
    std::vector<std::string> diffs = differences(recorded_, live, kDifferencesShown);
    if (diffs.empty())
        diffs.push_back("the same objects in another order (the hierarchy was built differently)");
    print("[replay] diverged at frame " + std::to_string(frame) + " (t = " + secondsText(c.time) +
          " s): " + diffs.front());
    for (std::size_t i = 1; i < diffs.size(); ++i)
        print("[replay]   also " + diffs[i]);
    engine_.quit();
}

int ReplayCheck::finish(int framesRun) {
    if (diverged_) return kDivergedExitCode;
    if (framesRun < frames()) {
        double t = 0;
        for (int f = 0; f < framesRun; ++f)
            t += stepOf(f);
        print("[replay] diverged at frame " + std::to_string(framesRun - 1) +
              " (t = " + secondsText(t) + " s): the game quit, the recording goes on to frame " +
              std::to_string(frames() - 1));
        return kDivergedExitCode;
    }
    if (recording_.cutLine > 0) {
        double t = 0;
        for (int f = 0; f < frames(); ++f)
            t += stepOf(f);
        print("[replay] the recording stops at line " + std::to_string(recording_.cutLine) +
              ", cut mid-line (as a crash leaves it): replayed up to its last whole line, " +
              std::to_string(frames()) + " frames (t = " + secondsText(t) + " s)");
    }
    print("[replay] " + std::to_string(framesRun) + " frames, " + std::to_string(next_) +
          " checkpoints, identical");
    return 0;
}

} // namespace app
