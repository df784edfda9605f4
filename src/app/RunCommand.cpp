#include "app/RunCommand.h"

#include "app/Registration.h"
#include "app/ScenarioPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/net/WebRequest.h"
#include "platform/ui/Click.h"

#include <memory>

namespace app {

ScenarioDevices scenarioDevices(platform::Engine& engine) {
    ScenarioDevices d;
    d.setAxis = [&engine](const std::string& axis, float value) {
        engine.service<platform::InputSystem>().setAxis(axis, value,
                                                        platform::InputSource::Scenario);
    };
    d.pressButton = [&engine](const std::string& button) {
        engine.service<platform::InputSystem>().pressButton(button);
    };
    d.click = [](const std::string& path) { platform::ui::click(path); };
    return d;
}

bool readRunScenario(const std::filesystem::path& file, std::optional<Scenario>& out) {
    out.reset();
    if (file.empty()) return true;
    std::string error;
    out = readScenario(file, error);
    if (!out) platform::logError(error);
    return out.has_value();
}

StartedRun startRun(platform::Engine& engine, const std::string& scene,
                    std::optional<Scenario> scenario) {
    StartedRun run;
    const std::string first = scene.empty() ? engine.scenes().sceneNameAt(0) : scene;
    if (first.empty()) {
        platform::logError("The build list (assets/build.json) names no scene to start from");
        return run;
    }
    if (scenario)
        run.player =
            std::make_unique<ScenarioPlayer>(engine, std::move(*scenario), scenarioDevices(engine));
    auto loaded = engine.scenes().loadNow(first);
    if (!loaded.ok()) {
        for (const auto& e : loaded.errors)
            platform::logError(e);
        return run;
    }
    run.ok = true;
    return run;
}

int runHeadless(const RunOptions& options) {
    registerAllTypes();
    std::optional<Scenario> scenario;
    if (!readRunScenario(options.scenario, scenario)) return 1;
    if (!(options.dt > 0)) {
        platform::logError("--dt must be a positive number of seconds");
        return 1;
    }
    platform::EngineConfig config{options.assetsDir, options.dataDir, options.seed};
    platform::Engine engine(config);
    int frames = options.frames;
    if (frames < 0) frames = scenario ? (scenario->quits ? 1 << 30 : scenario->lastFrame + 1) : 600;
    const StartedRun run = startRun(engine, options.scene, std::move(scenario));
    if (!run.ok) return 1;
    engine.run(frames, options.dt);
    platform::finishWebRequestsAtExit(engine);
    return run.player && run.player->failures() > 0 ? 1 : 0;
}

} // namespace app
