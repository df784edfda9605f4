#include "app/Registration.h"
#include "core/GameManager.h"
#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace {

struct Subscriber : platform::Component, AS::IUpdateOptimizer {
    int ticks = 0;
    void AddUpdate() override { AS::AddToTickList(*this); }
    void RemoveUpdate() override { AS::RemoveFromTickList(*this); }
    void TickUpdate() override { benchmark::DoNotOptimize(++ticks); }
};

struct World {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("quillmoor-bench-" + std::to_string(std::random_device{}()));
    std::unique_ptr<platform::Engine> engine;
    AS::GameManager* gm = nullptr;
    std::vector<Subscriber*> subscribers;

    explicit World(int n) {
        app::registerAllTypes();
        std::filesystem::create_directories(dir);
        platform::EngineConfig config{std::filesystem::path(QM_SOURCE_DIR) / "assets", dir, 1};
        engine = std::make_unique<platform::Engine>(config);
        gm = &engine->createGameObject("GM").addComponent<AS::GameManager>();
        for (int i = 0; i < n; ++i)
            subscribers.push_back(&engine->createGameObject("s").addComponent<Subscriber>());
    }
    ~World() {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
};

void TickListPass(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)));
    for (auto* s : w.subscribers)
        s->AddUpdate();
    for (auto _ : state)
        w.gm->m_TickUpdate.invoke();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TickListPass)->Arg(10000);

// The baseline the tick list is held to: a plain loop of indirect calls over the same objects.
void PlainIndirectLoop(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)));
    std::vector<AS::IUpdateOptimizer*> plain(w.subscribers.begin(), w.subscribers.end());
    for (auto _ : state)
        for (AS::IUpdateOptimizer* s : plain)
            s->TickUpdate();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PlainIndirectLoop)->Arg(10000);

// Both passes interleaved in one loop, so machine load hits them alike; "ratio" is the tick
// list's time over the plain loop's (held to at most 1.5).
void TickListOverPlainLoop(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)));
    for (auto* s : w.subscribers)
        s->AddUpdate();
    std::vector<AS::IUpdateOptimizer*> plain(w.subscribers.begin(), w.subscribers.end());
    using Clock = std::chrono::steady_clock;
    Clock::duration list{}, loop{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w.gm->m_TickUpdate.invoke();
        const auto t1 = Clock::now();
        for (AS::IUpdateOptimizer* s : plain)
            s->TickUpdate();
        const auto t2 = Clock::now();
        list += t1 - t0;
        loop += t2 - t1;
    }
    state.counters["ratio"] = static_cast<double>(list.count()) / static_cast<double>(loop.count());
}
BENCHMARK(TickListOverPlainLoop)->Arg(10000);

// Every subscriber joins, then every one leaves, in joining order (the slow order for a list
// that searches from the back).
void JoinAndLeave(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (auto* s : w.subscribers)
            s->AddUpdate();
        for (auto* s : w.subscribers)
            s->RemoveUpdate();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(JoinAndLeave)->Arg(10000)->Unit(benchmark::kMillisecond);

void LoadScene(benchmark::State& state) {
    World w(0);
    const auto file = w.dir / "Big.scene.json";
    {
        std::ofstream out(file);
        out << "{ \"scene\": \"Big\", \"objects\": [\n";
        for (int i = 0; i < state.range(0); ++i) {
            out << (i ? ",\n" : "") << "{ \"id\": \"o" << i << "\", \"name\": \"Object" << i
                << "\", \"position\": [" << i
                << ", 0, 0], \"components\": [ { \"type\": \"DemoSpinner\", \"degreesPerSecond\": "
                   "10 }, "
                << "{ \"type\": \"Align\" }, { \"type\": \"Curve\", \"points\": [[0, 0, 0], [1, 0, "
                   "0]] } ] }";
        }
        out << "\n] }\n";
    }
    // Each load reads the file afresh; dropping the previous scene and document is not timed.
    for (auto _ : state) {
        auto r = w.engine->scenes().loadNow(file.string(), platform::LoadSceneMode::Single);
        if (!r.ok()) state.SkipWithError(r.errors.front().c_str());
        state.PauseTiming();
        w.engine->scenes().unloadAll();
        w.engine->assets().clearCache();
        state.ResumeTiming();
    }
}
BENCHMARK(LoadScene)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
