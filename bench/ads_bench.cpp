// A frame of the main menu with every per-frame ad controller running: the in-house banner's
// layout check (DOYU), the escape-key handler (GoAwayAtEscapeKey) and the Audience Network
// banner's orientation check (AdViewTest), after the menu has settled. Each writes or reads the
// stored settings every frame; "disk writes/iter" shows that an unchanged write touches no disk.

#include "AllocationCounter.h"
#include "ads/AdViewTest.h"
#include "ads/AdsTypes.h"
#include "ads/InhouseBanner.h"
#include "app/Registration.h"
#include "core/GameConstants.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ScratchDir.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

class MainMenuWithAds {
public:
    MainMenuWithAds() : previousSink_(setLogSink([](LogLevel, std::string_view) {})) {
        app::registerAllTypes();
        game::resetGameStatics();
        resetAdsStatics();
        EngineConfig config;
        config.assetsDir = std::filesystem::path(QM_SOURCE_DIR) / "assets";
        config.dataDir = scratch_.path();
        engine_ = std::make_unique<Engine>(config);
        engine_->scenes().loadNow("Splash"); // the bootstrap and the integrations
        for (int i = 0; i < 5; ++i)
            engine_->step(1.f / 60.f); // started: kept across loads
        engine_->scenes().loadNow("MainMenu");
        for (int i = 0; i < 120; ++i)
            engine_->step(1.f / 60.f); // settled: loads answered
        doyu_ = findObjectOfType<DOYU>();
        escape_ = findObjectOfType<GoAwayAtEscapeKey>();
        view_ = findObjectOfType<AdViewTest>();
    }
    ~MainMenuWithAds() {
        engine_.reset();
        resetAdsStatics();
        game::resetGameStatics();
        setLogSink(std::move(previousSink_));
    }
    Engine& engine() { return *engine_; }
    // The ad controllers' frame hooks alone: the game logic of the frame.
    void controllers() {
        doyu_->Update();
        escape_->Update();
        view_->Update();
    }
    bool complete() const { return doyu_ && escape_ && view_; }

private:
    LogSink previousSink_; // the ad calls' log lines are not what is measured
    ScratchDir scratch_;
    std::unique_ptr<Engine> engine_;
    DOYU* doyu_ = nullptr;
    GoAwayAtEscapeKey* escape_ = nullptr;
    AdViewTest* view_ = nullptr;
};

void report(benchmark::State& state, Settings& settings, std::uint64_t writesBefore) {
    settings.flush();
    state.counters["disk writes/iter"] =
        static_cast<double>(settings.writesStarted() - writesBefore) /
        static_cast<double>(state.iterations());
}

void BM_MainMenuAdControllers(benchmark::State& state) {
    MainMenuWithAds menu;
    if (!menu.complete()) return state.SkipWithError("the main menu lacks an ad controller");
    Settings& settings = menu.engine().settings();
    settings.flush();
    const auto writes = settings.writesStarted();
    qmbench::AllocationMeter allocations;
    for (auto _ : state) {
        menu.controllers();
        settings.endFrame(); // what the frame's end does with the settings
    }
    allocations.report(state);
    report(state, settings, writes);
}
BENCHMARK(BM_MainMenuAdControllers);

void BM_MainMenuFrame(benchmark::State& state) {
    MainMenuWithAds menu;
    Settings& settings = menu.engine().settings();
    settings.flush();
    const auto writes = settings.writesStarted();
    for (auto _ : state)
        menu.engine().step(1.f / 60.f);
    report(state, settings, writes);
}
BENCHMARK(BM_MainMenuFrame);

} // namespace
