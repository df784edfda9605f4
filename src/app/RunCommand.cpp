#include "app/RunCommand.h"

#include "app/RecordingReplay.h"
#include "app/Registration.h"
#include "app/ScenarioPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ScratchDir.h"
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
    d.holdButton = [&engine](const std::string& button, bool held) {
        engine.service<platform::InputSystem>().setButton(button, held,
                                                          platform::InputSource::Scenario);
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

namespace {

int replayHeadless(const RunOptions& options, Scenario scenario) {
    RecordingFile recording;
    std::string error;
    if (!recordingOf(scenario, options.scenario.string(), recording, error)) {
        platform::logError(error);
        return 1;
    }
    if (const std::string warning = versionWarning(recording.start); !warning.empty())
        platform::logWarning(warning);
    if (!options.scene.empty() && options.scene != recording.start.scene)
        platform::logWarning("--scene " + options.scene + " is not used: a recording starts in " +
                             "the scene it was made in, " + recording.start.scene);
    // The recorded start goes into a folder of its own: the player's data is never touched.
    const platform::ScratchDir data;
    if (!writeStartFiles(recording.start, data.path(), error)) {
        platform::logError("The recording's start could not be set up: " + error);
        return 1;
    }
    platform::EngineConfig config{options.assetsDir, data.path(), recording.start.seed};
    platform::Engine engine(config);
    ReplayCheck check(engine, std::move(recording));
    const StartedRun run = startRun(engine, check.recordingScene(), std::move(scenario));
    if (!run.ok) return 1;
    int frames = 0;
    for (; frames < check.frames() && !engine.quitRequested(); ++frames) {
        run.player->beforeFrame();
        engine.step(check.stepOf(frames));
    }
    platform::finishWebRequestsAtExit(engine);
    const int code = check.finish(frames);
    if (code != 0) return code;
    return run.player->failures() > 0 ? 1 : 0;
}

} // namespace

int runHeadless(const RunOptions& options) {
    registerAllTypes();
    std::optional<Scenario> scenario;
    if (!readRunScenario(options.scenario, scenario)) return 1;
    if (scenario && scenario->recording) return replayHeadless(options, std::move(*scenario));
    if (options.scene.empty()) {
        platform::logError("run needs --scene NAME|FILE (only a recording names its own scene)");
        return 1;
    }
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
    for (int i = 0; i < frames && !engine.quitRequested(); ++i) {
        if (run.player) run.player->beforeFrame();
        engine.step(options.dt);
    }
    platform::finishWebRequestsAtExit(engine);
    return run.player && run.player->failures() > 0 ? 1 : 0;
}

} // namespace app
