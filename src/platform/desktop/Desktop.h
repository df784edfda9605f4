#pragma once

// The desktop front end: a window that shows the engine's scenes and UI, feeds it the keyboard,
// the mouse and game controllers, and plays its sounds. Included by the play command only; it
// pulls in neither SDL, OpenGL nor ImGui, which stay inside src/platform/desktop.

#include "platform/desktop/FrameStats.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace platform::desktop {

struct ScreenshotRequest {
    int frame = 0; // counted from 0; written after that frame is drawn
    std::filesystem::path file;
};

// Buttons a key or a controller button presses (which keys: the engine's InputBindingsService), as
// "Root/Child/..." paths; the first one a touch would reach is clicked (a HUD's pause button, then
// its resume button for the same key).
struct ButtonBindings {
    std::vector<std::string> action; // E, Enter; controller X
    std::vector<std::string> pause;  // Escape; controller Start
    std::vector<std::string> skip;   // Tab; controller Y
};

// What the window saw since the previous step, handed to DesktopConfig::onFrame right before each
// engine.step (session recording and replay). The hook may change dt, the step about to be taken.
struct FrameEvents {
    int frame = 0;           // the frame about to be stepped, counted from 0
    float dt = 0;            // seconds
    int marks = 0;           // presses of F9, the tester's "bug here"
    std::vector<bool> focus; // focus changes broadcast since the last step, in order (true: back)
};

struct DesktopConfig {
    int width = 1280; // window size in pixels; from 320x180 to 7680x4320
    int height = 720;
    bool fullscreen = false;
    int frames = -1;   // stop after this many frames; -1: when the window closes or the game quits
    float fixedDt = 0; // seconds per frame fed to the engine; 0: the wall clock
    std::vector<ScreenshotRequest> screenshots;
    ButtonBindings bindings;
    std::string title = "Quillmoor";
    std::function<void(FrameEvents&)> onFrame; // empty: none
};

struct DesktopResult {
    int exitCode = 0;  // 1 when the window could not open or a screenshot could not be written
    FrameStats frames; // wall time of each frame, the engine step and the drawing included
};

// Opens the window and runs the engine's frame loop in it, one engine.step per shown frame. The
// scenes the engine holds are drawn as they stand after each step. Errors (no display, no
// OpenGL 3.3) are logged with what to do and give exitCode 1; a missing audio device only
// silences the game.
DesktopResult run(Engine& engine, const DesktopConfig& config);

} // namespace platform::desktop
