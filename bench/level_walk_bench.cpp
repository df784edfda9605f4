#include "AllocationCounter.h"
#include "app/Registration.h"
#include "core/ActivityManager.h"
#include "frontend/level_selection_script.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <random>

namespace {

constexpr float kFrame = 1.f / 60.f; // the headless frame step
constexpr int kCircleFrames = 600;   // the stick turns once in 10 s: the player walks loops
constexpr int kWarmUpFrames = 120;   // the level's start-up (fades, first tasks) is not measured

// One frame of a level as the bot plays it: "House" with "Controller" beside it, the activity
// started, the player running with the stick turning slowly, so the frame has the walk's motor,
// physics contacts, animation, camera and guidance line in it. Counters: allocations per frame
// and the player's distance walked (to show the frames measured are frames of walking).
void LevelWalkFrame(benchmark::State& state) {
    const auto previous = platform::setLogSink([](platform::LogLevel, std::string_view) {});
    app::registerAllTypes();
    const auto data = std::filesystem::temp_directory_path() /
                      ("quillmoor-walk-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(data);
    {
        platform::Engine engine({std::filesystem::path(QM_SOURCE_DIR) / "assets", data, 1});
        level_selection_script::level = 0;
        if (auto r = engine.scenes().loadNow("House"); !r.ok()) {
            state.SkipWithError(r.errors.front().c_str());
            platform::setLogSink(previous);
            return;
        }
        for (int n = 0;
             !(AS::ActivityManager::Instance() && AS::ActivityManager::Instance()->currentActivity);
             ++n) {
            if (n > 600) {
                state.SkipWithError("the activity did not start within 600 frames");
                platform::setLogSink(previous);
                return;
            }
            engine.step(kFrame);
        }
        auto& input = engine.service<platform::InputSystem>();
        input.pressButton("Run");
        int frame = 0;
        auto stepWalking = [&] {
            const float a = 6.2831853f * static_cast<float>(frame++ % kCircleFrames) /
                            static_cast<float>(kCircleFrames);
            input.setAxis("Horizontal", std::sin(a));
            input.setAxis("Vertical", std::cos(a));
            engine.step(kFrame);
        };
        for (int i = 0; i < kWarmUpFrames; ++i)
            stepWalking();
        platform::GameObject* player = platform::findGameObjectWithTag("Player");
        const platform::Vector3 start =
            player ? player->transform().position() : platform::Vector3{};
        float walked = 0;
        platform::Vector3 last = start;
        qmbench::AllocationMeter allocations;
        for (auto _ : state) {
            stepWalking();
            if (player) {
                const platform::Vector3 now = player->transform().position();
                walked += (now - last).magnitude();
                last = now;
            }
        }
        allocations.report(state);
        state.counters["metres walked"] = walked;
    }
    std::filesystem::remove_all(data);
    platform::setLogSink(previous);
}
BENCHMARK(LevelWalkFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
