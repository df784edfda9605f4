// The options' costs at a desktop: the frame in which the options panel opens for the first time
// in a scene (its rows are made, laid out and drawn into the UI's draw list, as the window does
// before the GPU upload), and the input mapper's per-frame pass that reads the bindings.

#include "app/Registration.h"
#include "core/GameConstants.h"
#include "options/OptionsStore.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/desktop/InputMapper.h"
#include "platform/desktop/UiPainter.h"
#include "platform/input/Bindings.h"
#include "platform/ui/Click.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiElements.h"

#include <benchmark/benchmark.h>
#include <filesystem>

using namespace platform;

namespace {

std::unique_ptr<Engine> menuEngine(const std::filesystem::path& data) {
    app::registerAllTypes();
    EngineConfig config;
    config.assetsDir = std::filesystem::path(QM_SOURCE_DIR) / "assets";
    config.dataDir = data;
    return std::make_unique<Engine>(config);
}

// From the click on Options to the frame's draw list, at 1280x720.
void BM_OptionsPanelFirstOpen(benchmark::State& state) {
    const auto data = std::filesystem::temp_directory_path() / "quillmoor-options-bench";
    auto engine = menuEngine(data);
    ui::setScreenSize(1280, 720);
    desktop::UiPainter painter;
    std::string warning;
    painter.loadFonts(warning);
    for (auto _ : state) {
        // A fresh engine each time: the objects the menu keeps across loads would pile up.
        state.PauseTiming();
        engine.reset();
        game::resetGameStatics();
        engine = menuEngine(data);
        ui::setScreenSize(1280, 720);
        engine->scenes().loadNow("MainMenu");
        engine->step(1.f / 60);
        painter.begin(1280, 720, 1.f / 60);
        painter.paintElements(ui::elements(), {});
        painter.end();
        state.ResumeTiming();
        ui::click("Canvas/Options");
        engine->step(1.f / 60);
        painter.begin(1280, 720, 1.f / 60);
        painter.paintElements(ui::elements(), {});
        painter.end();
        benchmark::DoNotOptimize(painter.drawData());
    }
    state.counters["vertices"] = painter.vertexCount();
    state.counters["elements"] = static_cast<double>(ui::elements().size());
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_OptionsPanelFirstOpen)->Unit(benchmark::kMillisecond);

// The mapper's apply() each frame: the bindings' version check and the held inputs of the ten
// actions folded into the move axes and the look stick. Run with the default bindings and, in
// the second case, after a change, so the tables are rebuilt once and then read.
void BM_InputBindingsPerFrame(benchmark::State& state) {
    const auto data = std::filesystem::temp_directory_path() / "quillmoor-bindings-bench";
    auto engine = menuEngine(data);
    desktop::InputMapper mapper(*engine, {});
    if (state.range(0) == 1) {
        auto b = engine->service<InputBindingsService>().bindings();
        bindInput(b, BindDevice::Keyboard, BindAction::MoveForward, 0, "I");
        engine->service<InputBindingsService>().setBindings(b);
    }
    for (auto _ : state)
        mapper.apply();
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_InputBindingsPerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

} // namespace

namespace {

// A frame while the panel stays open on its largest tab (Keys), nothing changing: the engine step
// and the draw list, which is kept, not rebuilt.
void BM_OptionsPanelOpenFrame(benchmark::State& state) {
    const auto data = std::filesystem::temp_directory_path() / "quillmoor-options-open-bench";
    auto engine = menuEngine(data);
    ui::setScreenSize(1280, 720);
    desktop::UiPainter painter;
    std::string warning;
    painter.loadFonts(warning);
    game::resetGameStatics();
    engine->scenes().loadNow("MainMenu");
    engine->step(1.f / 60);
    ui::click("Canvas/Options");
    engine->step(1.f / 60);
    ui::click("Options/Panel/Tabs/Keys");
    engine->step(1.f / 60);
    state.counters["elements"] = static_cast<double>(ui::elements().size());
    const int before = painter.rebuilds();
    for (auto _ : state) {
        engine->step(1.f / 60);
        painter.begin(1280, 720, 1.f / 60);
        painter.paintElements(ui::elements(), {});
        painter.end();
    }
    state.counters["vertices"] = painter.vertexCount();
    state.counters["rebuilds"] = painter.rebuilds() - before;
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_OptionsPanelOpenFrame)->Unit(benchmark::kMillisecond);

} // namespace
