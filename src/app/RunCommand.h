#pragma once

#include <cstdint>
#include <filesystem>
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

struct ScenarioDevices;

// What a scenario drives in a run: the engine's input system and the UI kit's clicks.
ScenarioDevices scenarioDevices(platform::Engine& engine);

// A headless run: loads the scene, plays the scenario frame by frame, returns the exit code.
int runHeadless(const RunOptions& options);

} // namespace app
