#pragma once

// `quillmoor replay-diff A.jsonl B.jsonl`: the first checkpoint at which two recordings' states
// differ, and what differs there (docs/replay.md). Reads the files only; runs no game.

#include <filesystem>
#include <ostream>

namespace app {

// 0 when every checkpoint both have agrees, kDivergedExitCode (3) at the first that does not,
// 1 when a file cannot be read as a recording.
int runReplayDiff(const std::filesystem::path& a, const std::filesystem::path& b, std::ostream& out,
                  std::ostream& err);

} // namespace app
