#include "AllocationCounter.h"
#include "app/AutoplayBot.h"
#include "app/AutoplayCommand.h"
#include "app/Registration.h"
#include "core/ActivityManager.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "frontend/level_selection_script.h"
#include "navigation/PathTarget.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <sys/resource.h>

namespace {

// The whole headless play-through as `quillmoor autoplay` runs it, from the splash screen to the
// main menu after the fifth level, on a fresh data folder each time. Counters: simulated seconds
// per wall second ("x real time", to be at least 1000 on one core) and the process's peak
// resident memory in MB (at most 64).
void AutoplayPlayThrough(benchmark::State& state) {
    const auto previous = platform::setLogSink([](platform::LogLevel, std::string_view) {});
    std::FILE* sink = std::fopen("/dev/null", "w");
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        const auto data = std::filesystem::temp_directory_path() /
                          ("quillmoor-autoplay-bench-" + std::to_string(std::random_device{}()));
        game::resetGameStatics();
        app::AutoplayOptions options;
        options.assetsDir = std::filesystem::path(QM_SOURCE_DIR) / "assets";
        options.dataDir = data;
        const app::AutoplayResult r = app::playThrough(options, sink);
        simulated += r.simulated;
        wall += r.wall;
        std::filesystem::remove_all(data);
        if (r.exitCode != 0) {
            state.SkipWithError("the play-through did not complete every level");
            break;
        }
    }
    std::fclose(sink);
    platform::setLogSink(previous);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["x real time"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(AutoplayPlayThrough)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// One engine frame of the laundry level while the player walks to a goal across the house, with
// the bot steering (argument 1) or with the same stick held by hand (argument 0), so the
// difference is what the bot costs a frame. Counters: "allocs/iter", heap allocations per frame;
// "bot allocs/iter" and "bot us/iter", the allocations and the time of the bot's own input step.
void AutoplayBotFrame(benchmark::State& state) {
    const bool withBot = state.range(0) != 0;
    const auto previous = platform::setLogSink([](platform::LogLevel, std::string_view) {});
    app::registerAllTypes();
    game::resetGameStatics();
    const auto data = std::filesystem::temp_directory_path() /
                      ("quillmoor-bot-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(data);
    {
        platform::Engine engine({std::filesystem::path(QM_SOURCE_DIR) / "assets", data, 1});
        level_selection_script::level = 1;
        if (!engine.scenes().loadNow("House").ok()) state.SkipWithError("House did not load");
        for (int i = 0; i < 240; ++i) // the level starts, its loading cover lifts
            engine.step(1.f / 60.f);
        if (AS::ActivityManager* m = AS::ActivityManager::Instance(); m && m->currentActivity)
            m->currentActivity->gameObject().SetActive(false);
        platform::Scene* house = engine.scenes().getSceneByName("House");
        platform::GameObject& goal = platform::createGameObjectIn(*house, "BenchGoal");
        goal.transform().setPosition({9, 0, 16}); // the far end of the garden
        goal.addComponent<PathTarget>();
        std::FILE* sink = std::fopen("/dev/null", "w");
        // Input-phase systems run in the order they were added: these two bracket the bot's.
        // One small capture each, so that the engine's copy of a system allocates nothing.
        struct Bracket {
            std::uint64_t before = 0, allocations = 0;
            std::chrono::steady_clock::time_point started;
            std::chrono::duration<double, std::micro> time{0};
        } inBot;
        const int open = engine.addSystem(platform::FramePhase::Input, [&inBot] {
            inBot.before = qmbench::allocationCount();
            inBot.started = std::chrono::steady_clock::now();
        });
        std::unique_ptr<app::AutoplayBot> bot;
        if (withBot) {
            bot = std::make_unique<app::AutoplayBot>(
                engine, app::AutoplayPlan{.firstLevel = 2, .lastLevel = 2, .progress = sink});
        } else {
            engine.service<platform::InputSystem>().setAxis("Vertical", 1,
                                                            platform::InputSource::Scenario);
        }
        const int close = engine.addSystem(platform::FramePhase::Input, [&inBot] {
            inBot.time += std::chrono::steady_clock::now() - inBot.started;
            inBot.allocations += qmbench::allocationCount() - inBot.before;
        });
        for (int i = 0; i < 60; ++i) // warm up: the first path, the containers' capacities
            engine.step(1.f / 60.f);
        inBot.allocations = 0;
        inBot.time = {};
        int frames = 0;
        qmbench::AllocationMeter allocations;
        for (auto _ : state) {
            engine.step(1.f / 60.f);
            if (++frames == 600) { // ten seconds: back to the start of the walk
                state.PauseTiming();
                level_selection_script::level = 1;
                AS::GameManager::Instance()->Player->transform().setPosition({-5, 0, 4});
                frames = 0;
                state.ResumeTiming();
            }
        }
        allocations.report(state);
        state.counters["bot allocs/iter"] =
            static_cast<double>(inBot.allocations) /
            static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
        state.counters["bot us/iter"] =
            inBot.time.count() / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
        engine.removeSystem(close);
        bot.reset();
        engine.removeSystem(open);
        std::fclose(sink);
    }
    std::filesystem::remove_all(data);
    platform::setLogSink(previous);
}
BENCHMARK(AutoplayBotFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
