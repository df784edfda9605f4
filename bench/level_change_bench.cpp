#include "app/Registration.h"
#include "core/ActivityManager.h"
#include "frontend/level_selection_script.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <random>

namespace {

// A level change as the menus make it: "House" replaces the loaded scenes, its loader brings
// "Controller" next to it, and the change is over when the level's activity has started.
// The frames stepped are the engine's own (the additive load and the loader's wait for the game
// manager); no frame the scene logic waits on purpose is counted, as none is needed to start.
void LevelChange(benchmark::State& state) {
    app::registerAllTypes();
    const auto data = std::filesystem::temp_directory_path() /
                      ("quillmoor-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(data);
    {
        platform::Engine engine({std::filesystem::path(QM_SOURCE_DIR) / "assets", data, 1});
        int frames = 0;
        for (auto _ : state) {
            level_selection_script::level = static_cast<int>(state.iterations() % 5);
            auto r = engine.scenes().loadNow("House");
            if (!r.ok()) {
                state.SkipWithError(r.errors.front().c_str());
                break;
            }
            int n = 0;
            while (true) {
                AS::ActivityManager* m = AS::ActivityManager::Instance();
                if (m && m->currentActivity) break;
                engine.step(1.f / 60.f);
                if (++n > 600) {
                    state.SkipWithError("the activity did not start within 600 frames");
                    break;
                }
            }
            frames = n;
        }
        state.counters["frames"] = frames;
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(LevelChange)->Unit(benchmark::kMillisecond);

} // namespace
