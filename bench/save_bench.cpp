#include "persistence/save/GameData.h"
#include "persistence/save/SaveCodec.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

GameData withLevels(int count) {
    GameData data;
    auto& levels = *(*data.m_EpisodeData)[0]->m_LevelData;
    levels.clear();
    for (int i = 0; i < count; ++i) {
        levels.push_back(std::make_shared<LevelData>("Level" + std::to_string(i + 1), i % 3 == 0));
    }
    (*data.m_EpisodeData)[0]->EpisodeTotalLevel = count;
    return data;
}

void BM_SaveWriteAndReadDefault(benchmark::State& state) {
    const GameData data;
    for (auto _ : state) {
        const std::string bytes = save::encode(data);
        save::Decoded decoded = save::decode(bytes);
        benchmark::DoNotOptimize(decoded.data);
    }
}
BENCHMARK(BM_SaveWriteAndReadDefault);

void BM_SaveReadLevels(benchmark::State& state) {
    const std::string bytes = save::encode(withLevels(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        save::Decoded decoded = save::decode(bytes);
        benchmark::DoNotOptimize(decoded.data);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SaveReadLevels)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_SaveWriteLevels(benchmark::State& state) {
    const GameData data = withLevels(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(save::encode(data));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveWriteLevels)
    ->Arg(25000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
