#include "app/Recording.h"
#include "app/Registration.h"
#include "app/RunCommand.h"
#include "app/StateDigest.h"
#include "core/GameConstants.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ScratchDir.h"
#include "platform/input/InputSystem.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const float kUnevenSteps[] = {0.016f, 0.018f, 0.015f, 0.017f, 0.016f, 0.02f};

// The player's sticks as a walk through the house moves them: forward, turning now and then.
void steer(platform::Engine& engine, int frame) {
    auto& input = engine.service<platform::InputSystem>();
    input.setAxis("Vertical", frame % 600 < 500 ? 1.f : 0.f);
    input.setAxis("Horizontal", (frame / 120) % 3 == 0 ? 0.5f : 0.f);
    input.setAxis("Mouse X", frame % 90 < 10 ? 0.3f * static_cast<float>(frame % 7) : 0.f);
}

void loadHouse(platform::Engine& engine, benchmark::State& state) {
    auto r = engine.scenes().loadNow("House");
    if (!r.ok()) state.SkipWithError(r.errors.front().c_str());
    for (int i = 0; i < 30; ++i) // the Controller scene comes in next to it
        engine.step(1.f / 60.f);
}

// The recorder's share of a frame on the main thread: the frame announced, its input compared
// and written as lines, and, amortised, the file write and the checkpoint once a second. An empty
// engine whose input changes every frame, so the step itself costs next to nothing.
void RecordingPerFrame(benchmark::State& state) {
    app::registerAllTypes();
    const platform::ScratchDir data;
    platform::Engine engine({fs::path(QM_SOURCE_DIR) / "assets", data.path(), 1});
    std::string error;
    auto recorder = app::Recorder::open(engine, data.path() / "r.jsonl",
                                        app::startOf(engine, 1, "House"), {}, error);
    if (!recorder) state.SkipWithError(error.c_str());
    int frame = 0;
    for (auto _ : state) {
        steer(engine, frame);
        engine.step(recorder->beforeStep(kUnevenSteps[frame % 6], 0, {}));
        ++frame;
    }
}
BENCHMARK(RecordingPerFrame)->Unit(benchmark::kMicrosecond);

// The same frames without a recorder: subtract from the above for the recorder's cost.
void EmptyFrameUnrecorded(benchmark::State& state) {
    app::registerAllTypes();
    const platform::ScratchDir data;
    platform::Engine engine({fs::path(QM_SOURCE_DIR) / "assets", data.path(), 1});
    int frame = 0;
    for (auto _ : state) {
        steer(engine, frame);
        engine.step(kUnevenSteps[frame % 6]);
        ++frame;
    }
}
BENCHMARK(EmptyFrameUnrecorded)->Unit(benchmark::kMicrosecond);

// A checkpoint of the house (House and Controller loaded): the state captured, its digest, and
// the line's body against the previous checkpoint, with the player walking in between.
void CheckpointDigestHouse(benchmark::State& state) {
    app::registerAllTypes();
    game::resetGameStatics();
    const platform::ScratchDir data;
    {
        platform::Engine engine({fs::path(QM_SOURCE_DIR) / "assets", data.path(), 1});
        loadHouse(engine, state);
        app::StateSnapshot previous = app::captureState(engine);
        std::size_t objects = previous.objects.size();
        int frame = 0;
        for (auto _ : state) {
            state.PauseTiming();
            steer(engine, frame);
            engine.step(1.f / 60.f);
            ++frame;
            state.ResumeTiming();
            app::StateSnapshot now = app::captureState(engine);
            benchmark::DoNotOptimize(app::checkpointBody(&previous, now, frame / 60.0));
            objects = now.objects.size();
            previous = std::move(now);
        }
        state.counters["objects"] = static_cast<double>(objects);
    }
    game::resetGameStatics();
}
BENCHMARK(CheckpointDigestHouse)->Unit(benchmark::kMicrosecond);

// A five-minute recording of a walk through the house, replayed headless with its checks; the
// counter is how many times faster than real time the replay runs.
void HeadlessReplayFiveMinutes(benchmark::State& state) {
    constexpr int kFrames = 5 * 60 * 60;
    app::registerAllTypes();
    const platform::ScratchDir dir;
    const fs::path file = dir.path() / "walk.jsonl";
    double seconds = 0;
    {
        game::resetGameStatics();
        fs::create_directories(dir.path() / "data");
        platform::Engine engine({fs::path(QM_SOURCE_DIR) / "assets", dir.path() / "data", 1});
        std::string error;
        auto recorder =
            app::Recorder::open(engine, file, app::startOf(engine, 1, "House"), {}, error);
        const app::StartedRun run = app::startRun(engine, "House", std::nullopt);
        if (!recorder || !run.ok) {
            state.SkipWithError("the recording could not be made");
            return;
        }
        for (int f = 0; f < kFrames; ++f) {
            steer(engine, f);
            const float dt = recorder->beforeStep(kUnevenSteps[f % 6], 0, {});
            seconds += dt;
            engine.step(dt);
        }
        recorder->finish();
        state.counters["file_kB"] = static_cast<double>(fs::file_size(file)) / 1024;
    }
    app::RunOptions options;
    options.assetsDir = fs::path(QM_SOURCE_DIR) / "assets";
    options.scenario = file;
    // The replay's log lines go nowhere; the benchmark's table stays on stdout.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    double elapsed = 0;
    for (auto _ : state) {
        game::resetGameStatics();
        const auto start = std::chrono::steady_clock::now();
        if (app::runHeadless(options) != 0) state.SkipWithError("the replay did not agree");
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(null);
    state.counters["x_realtime"] = seconds / elapsed;
    game::resetGameStatics();
}
BENCHMARK(HeadlessReplayFiveMinutes)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
