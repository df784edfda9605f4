#pragma once

// `quillmoor play`: the game in a desktop window. Parsing of the flags stays here, free of any
// window library, so the command exists (and explains itself) in builds without the front end.

#include "app/RunCommand.h"

#include <filesystem>
#include <string>
#include <vector>

namespace app {

struct PlayOptions {
    RunOptions run; // assets, data folder, seed, scene (empty: the build list's first)
    std::string size = "1280x720";
    bool fullscreen = false;
    int frames = -1;                      // -1: until the window closes or the game quits
    float fixedDt = 0;                    // 0: the wall clock
    std::vector<std::string> screenshots; // "FRAME:FILE"
    std::filesystem::path record;         // empty: no recording (docs/replay.md)
    bool resetOptions = false;            // the options file starts again from the defaults
};

// Runs the game in a window; returns the exit code. Bad flags are reported with what to write
// instead; with --frames the summary line "[frames] ..." is printed at the end. With `record` the
// run is written to that file as it goes; a recording given as the scenario is replayed in the
// window, checked as a headless replay is (and exits kDivergedExitCode when it parts).
int runPlay(const PlayOptions& options);

} // namespace app
