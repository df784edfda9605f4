#pragma once

namespace platform {

// The clocks of the frame loop, and the Time functions gameplay code reads them with (they need a
// live engine). Scaled time drives gameplay, waits and delayed calls; unscaled time keeps running
// while the game is paused with a time scale of 0.
struct TimeState {
    double time = 0;         // scaled seconds since start
    double unscaledTime = 0; // real seconds since start
    double fixedTime = 0;    // scaled time of the current or last physics step
    float deltaTime = 0;     // scaled step of the current update (fixed step inside a physics step)
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.f / 3.f;
    int frameCount = 0;
    int targetFrameRate = -1;
    bool inFixedTimeStep = false;
    float frameDeltaTime = 0; // the scaled frame step, also while inside a physics step
};

namespace Time {
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
double time();
double unscaledTime();
float timeScale();
// Scales game time: 0 pauses it, 1 is real time. A scale outside 0 to 100 (or not a number) is
// refused with an error naming it, and the scale stays as it was.
void setTimeScale(double scale);
int frameCount();
int targetFrameRate();
void setTargetFrameRate(int fps);
bool inFixedTimeStep();
} // namespace Time

} // namespace platform
