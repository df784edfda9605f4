#include "platform/core/Time.h"

#include "platform/core/Engine.h"

#include <algorithm>

namespace platform::Time {

float deltaTime() { return engine().time().deltaTime; }
float unscaledDeltaTime() { return engine().time().unscaledDeltaTime; }
float fixedDeltaTime() { return engine().time().fixedDeltaTime; }
double time() { return engine().time().time; }
double unscaledTime() { return engine().time().unscaledTime; }
float timeScale() { return engine().time().timeScale; }
void setTimeScale(float scale) { engine().time().timeScale = std::max(0.f, scale); }
int frameCount() { return engine().time().frameCount; }
int targetFrameRate() { return engine().time().targetFrameRate; }
void setTargetFrameRate(int fps) { engine().time().targetFrameRate = fps; }
bool inFixedTimeStep() { return engine().time().inFixedTimeStep; }

} // namespace platform::Time
