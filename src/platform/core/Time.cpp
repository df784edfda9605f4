/*
 * Gives access to the engine's one TimeState; no value is cached here, so a write shows in the
 * next read.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <cstdio>

namespace platform::Time {
namespace {
// The limit gameplay code knows from the editor; far beyond it scaled steps overflow into NaN.
constexpr double kMaxTimeScale = 100;
} // namespace

float deltaTime() {
    return engine().time().deltaTime;
}
float unscaledDeltaTime() {
    return engine().time().unscaledDeltaTime;
}
float fixedDeltaTime() {
    return engine().time().fixedDeltaTime;
}
double time() {
    return engine().time().time;
}
double unscaledTime() {
    return engine().time().unscaledTime;
}
float timeScale() {
    return engine().time().timeScale;
}
void setTimeScale(double scale) {
    TimeState& t = engine().time();
    // The range test is negated so that NaN, which fails both comparisons, is refused as well;
    // testing for below 0 or above 100 would let it through. Both limits are accepted.
    if (!(scale >= 0 && scale <= kMaxTimeScale)) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Time.timeScale %g is out of range: it must be between 0 and 100. The time "
                      "scale stays at %g.",
                      scale, static_cast<double>(t.timeScale));
        logError(text);
        return;
    }
    // Narrowed after the check, so the range is tested on the caller's full double.
    t.timeScale = static_cast<float>(scale);
}
int frameCount() {
    return engine().time().frameCount;
}
int targetFrameRate() {
    return engine().time().targetFrameRate;
}
void setTargetFrameRate(int fps) {
    // Stored as given, with no range check.
    engine().time().targetFrameRate = fps;
}
bool inFixedTimeStep() {
    return engine().time().inFixedTimeStep;
}

} // namespace platform::Time
