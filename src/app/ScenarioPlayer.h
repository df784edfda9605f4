#pragma once

#include "platform/core/TypeInfo.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace app {

// One line of a scenario: what to do at the start of a frame (frames count from 0).
// A step marked `before` happens ahead of the frame's clocks, where a window delivers what the
// player did between two frames (a recording's clicks by device, focus changes, the screen size);
// the others happen in the frame's input phase.
struct ScenarioStep {
    int frame = 0;
    int line = 0;
    platform::Json action;
    bool before = false;
};

struct Scenario {
    std::vector<ScenarioStep> steps; // sorted by frame, file order within a frame
    bool quits = false;
    int lastFrame = 0;
    bool recording = false; // the first line is a recording's header (docs/replay.md)
    int cutLine = 0; // a recording whose last line was cut short (a crash): that line, else 0
};

// Reads a JSON Lines scenario; the error names the file, line and what is wrong. Every line is
// checked here, so a malformed line stops the run before its first frame. The one exception is a
// recording's last line when it has no line end and does not parse, as a crash leaves it: the
// scenario then ends before it and cutLine names it.
std::optional<Scenario> readScenario(const std::filesystem::path& file, std::string& error);

// The devices a scenario drives; the app wires them to the input and UI kits.
struct ScenarioDevices {
    std::function<void(const std::string& axis, float value)> setAxis;
    std::function<void(const std::string& button)> pressButton;
    std::function<void(const std::string& button, bool held)> holdButton;
    std::function<void(const std::string& path)> click;
};

// Plays a scenario into a running engine: each frame, in the input phase, the steps of that
// frame are carried out. Probes print "[probe] ..." lines to `out`.
class ScenarioPlayer {
public:
    ScenarioPlayer(platform::Engine& engine, Scenario scenario, ScenarioDevices devices,
                   std::FILE* out = stdout);
    ~ScenarioPlayer();
    ScenarioPlayer(const ScenarioPlayer&) = delete;
    ScenarioPlayer& operator=(const ScenarioPlayer&) = delete;

    int failures() const { return failures_; }

    // Carries out the `before` steps of the frame about to be stepped; call it right before each
    // engine.step (the headless loop and the window's frame hook do).
    void beforeFrame();

private:
    friend struct ScenarioActions; // the table of actions, in ScenarioPlayer.cpp

    void onFrame();
    void perform(const ScenarioStep& step);
    void call(const platform::Json& j, int line);
    void probe(const platform::Json& j, int line);
    void print(const std::string& text);
    void fail(int line, const std::string& message);

    platform::Engine& engine_;
    Scenario scenario_;
    ScenarioDevices devices_;
    std::FILE* out_;
    std::size_t next_ = 0;
    std::size_t nextBefore_ = 0;
    int system_ = 0;
    int failures_ = 0;
};

} // namespace app
