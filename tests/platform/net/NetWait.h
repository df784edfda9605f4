#pragma once

// Steps an engine in real time until a condition holds, for tests whose far end is a real
// server: each frame is a normal 1/60 s engine step, with a short sleep between frames so the
// network can move. Bounded by a wall-clock deadline; reports the most network work (the
// engine's poll of its requests) one frame did.

#include "platform/core/Engine.h"
#include "platform/net/WebRequest.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace qmtest {

struct StepResult {
    bool reached = false;
    double slowestFrameMs = 0; // of network work
    int frames = 0;
};

inline StepResult stepUntil(platform::Engine& engine, const std::function<bool()>& done,
                            double deadlineSeconds = 10) {
    using Clock = std::chrono::steady_clock;
    StepResult r;
    const auto deadline = Clock::now() + std::chrono::duration<double>(deadlineSeconds);
    while (Clock::now() < deadline) {
        if (done()) {
            r.reached = true;
            break;
        }
        const auto start = Clock::now();
        engine.step(1.f / 60.f);
        ++r.frames;
        r.slowestFrameMs =
            std::max(r.slowestFrameMs,
                     std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return r;
}

// A fault that takes the far end this long to show must have let the game run at least this
// many frames meanwhile: a frame that waited on the network would have eaten the whole time.
inline constexpr int kFramesWhileWaiting = 20;

} // namespace qmtest
