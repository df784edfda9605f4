// The desktop sound's costs: a device buffer (1024 frames, about 23 ms) of the level's theme
// synthesised as it plays, on the audio thread, and what the theme holds in memory while it
// plays against what its whole 16-bit samples would hold.

#include "platform/desktop/Synth.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

void BM_LevelThemeBuffer(benchmark::State& state) {
    const auto path = std::filesystem::path(QM_SOURCE_DIR) / "assets/sounds/level_music.synth.json";
    std::string error;
    auto score = desktop::compose(Json::parse(std::ifstream(path)), error);
    if (!score) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto notes = std::make_shared<const desktop::Score>(std::move(*score));
    desktop::Performance performance(notes);
    std::int16_t buffer[1024];
    for (auto _ : state) {
        if (performance.ended()) performance.restart();
        benchmark::DoNotOptimize(performance.render(buffer, std::size(buffer)));
    }
    state.counters["held_bytes"] = static_cast<double>(notes->bytes() + performance.bytes());
    state.counters["whole_bytes"] = static_cast<double>(notes->length * sizeof(std::int16_t));
}
BENCHMARK(BM_LevelThemeBuffer);

} // namespace
