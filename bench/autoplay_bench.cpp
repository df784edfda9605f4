#include "app/AutoplayCommand.h"
#include "core/GameConstants.h"
#include "platform/core/Log.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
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
