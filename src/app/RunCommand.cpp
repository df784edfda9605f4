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

int runHeadless(const RunOptions& options) {
    registerAllTypes();
    std::optional<Scenario> scenario;
    if (!options.scenario.empty()) {
        std::string error;
        scenario = readScenario(options.scenario, error);
        if (!scenario) {
            platform::logError(error);
            return 1;
        }
    }
    if (!(options.dt > 0)) {
        platform::logError("--dt must be a positive number of seconds");
        return 1;
    }
    platform::EngineConfig config{options.assetsDir, options.dataDir, options.seed};
    platform::Engine engine(config);
    const std::string scene =
        options.scene.empty() ? engine.scenes().sceneNameAt(0) : options.scene;
    if (scene.empty()) {
        platform::logError("The build list (assets/build.json) names no scene to start from");
        return 1;
    }
    int frames = options.frames;
    if (frames < 0) frames = scenario ? (scenario->quits ? 1 << 30 : scenario->lastFrame + 1) : 600;
    // The player joins the input phase before anything the scene starts, so what a scenario
    // sets in a frame is what that frame reads.
    std::unique_ptr<ScenarioPlayer> player;
    if (scenario)
        player =
            std::make_unique<ScenarioPlayer>(engine, std::move(*scenario), scenarioDevices(engine));
    auto loaded = engine.scenes().loadNow(scene);
    if (!loaded.ok()) {
        for (const auto& e : loaded.errors)
            platform::logError(e);
        return 1;
    }
    engine.run(frames, options.dt);
    platform::finishWebRequestsAtExit(engine);
    return player && player->failures() > 0 ? 1 : 0;
}

} // namespace app
