#include "app/replay_diff_command.h"

#include "app/RecordingReplay.h"
#include "app/ScenarioPlayer.h"

#include <cstdio>

namespace app {

namespace {

constexpr std::size_t kDiffsListed = 20; // enough to see the shape of it, short enough to read

std::optional<RecordingFile> load(const std::filesystem::path& file, std::ostream& err) {
    std::string error;
    auto scenario = readScenario(file, error);
    if (!scenario) {
        err << error << "\n";
        return std::nullopt;
    }
    if (!scenario->recording) {
        err << file.string()
            << ": not a recording (its first line is no \"recording\" header); record one with "
               "quillmoor play --record FILE\n";
        return std::nullopt;
    }
    RecordingFile r;
    if (!recordingOf(*scenario, file.string(), r, error)) {
        err << error << "\n";
        return std::nullopt;
    }
    return r;
}

} // namespace

int runReplayDiff(const std::filesystem::path& a, const std::filesystem::path& b, std::ostream& out,
                  std::ostream& err) {
    const auto ra = load(a, err);
    const auto rb = load(b, err);
    if (!ra || !rb) return 1;
    if (ra->start.version != rb->start.version)
        out << "[replay-diff] made by different versions: " << ra->start.version << " and "
            << rb->start.version << "\n";
    RecordedState sa, sb;
    const std::size_t n = std::min(ra->checkpoints.size(), rb->checkpoints.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto& ca = ra->checkpoints[i];
        const auto& cb = rb->checkpoints[i];
        std::string error;
        if (!applyCheckpoint(sa, ca.body, error) || !applyCheckpoint(sb, cb.body, error)) {
            err << "a checkpoint cannot be read: " << error << "\n";
            return 1;
        }
        if (ca.frame != cb.frame) {
            out << "[replay-diff] checkpoint " << i + 1 << " is at frame " << ca.frame
                << " (t = " << secondsText(ca.time) << " s) in " << a.string() << " and at frame "
                << cb.frame << " (t = " << secondsText(cb.time) << " s) in " << b.string()
                << ": the runs' time steps differ, so their frames do not line up\n";
            return kDivergedExitCode;
        }
        if (ca.digest == cb.digest) continue;
        const auto diffs = differences(sa, sb, kDiffsListed + 1, "A", "B");
        out << "[replay-diff] first difference at frame " << ca.frame
            << " (t = " << secondsText(ca.time) << " s), checkpoint " << i + 1
            << " (A: " << a.string() << ", B: " << b.string() << "):\n";
        for (std::size_t k = 0; k < std::min(diffs.size(), kDiffsListed); ++k)
            out << "  " << diffs[k] << "\n";
        if (diffs.size() > kDiffsListed) out << "  ... and more\n";
        if (diffs.empty()) out << "  the same objects, in another order\n";
        return kDivergedExitCode;
    }
    out << "[replay-diff] " << n << " checkpoints, identical";
    if (ra->checkpoints.size() != rb->checkpoints.size())
        out << " (then " << (ra->checkpoints.size() > n ? a.string() : b.string())
            << " goes on for " << std::max(ra->checkpoints.size(), rb->checkpoints.size()) - n
            << " more)";
    out << "\n";
    return 0;
}

} // namespace app
