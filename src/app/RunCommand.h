#pragma once

#include "app/ScenarioPlayer.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Engine;
}

namespace app {

struct RunOptions {
    std::filesystem::path assetsDir = "assets";
    std::filesystem::path dataDir;
    std::uint64_t seed = 0;
    std::string scene; // a build-list name or a scene file; empty: the first one
    int frames = -1;   // -1: until the scenario ends or quits, else 600
    float dt = 1.f / 60.f;
    std::filesystem::path scenario; // empty: none
};

// What a scenario drives in a run: the engine's input system and the UI kit's clicks.
ScenarioDevices scenarioDevices(platform::Engine& engine);

// Reads the run's scenario file into `out` (left empty when `file` is). False, with the error
// logged, when the file cannot be read as a scenario.
bool readRunScenario(const std::filesystem::path& file, std::optional<Scenario>& out);

// Starts a run, headless or windowed: joins the scenario's player (if there is a scenario) and
// loads `scene` (empty: the build list's first). The player joins the input phase before
// anything the scene starts, so what a scenario sets in a frame is what that frame reads. Not ok,
// with the errors logged, when there is no scene to start or it cannot be loaded; otherwise the
// player, which is empty without a scenario.
struct StartedRun {
    bool ok = false;
    std::unique_ptr<ScenarioPlayer> player;
};
StartedRun startRun(platform::Engine& engine, const std::string& scene,
                    std::optional<Scenario> scenario);

// A headless run: loads the scene, plays the scenario frame by frame, returns the exit code. A
// recording (docs/replay.md) replays from its recorded start in a temporary data folder, with its
// own scene, seed and time steps, and returns kDivergedExitCode when its state parts from the
// recorded one.
int runHeadless(const RunOptions& options);

} // namespace app
