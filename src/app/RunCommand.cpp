#include "app/RunCommand.h"

#include "app/Registration.h"
#include "app/ScenarioPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

#include <memory>

namespace app {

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
    auto loaded = engine.scenes().loadNow(options.scene);
    if (!loaded.ok()) {
        for (const auto& e : loaded.errors) platform::logError(e);
        return 1;
    }
    int frames = options.frames;
    if (frames < 0) frames = scenario ? (scenario->quits ? 1 << 30 : scenario->lastFrame + 1) : 600;
    std::unique_ptr<ScenarioPlayer> player;
    if (scenario) player = std::make_unique<ScenarioPlayer>(engine, std::move(*scenario), ScenarioDevices{});
    engine.run(frames, options.dt);
    return player && player->failures() > 0 ? 1 : 0;
}

} // namespace app
