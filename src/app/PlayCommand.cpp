#include "app/PlayCommand.h"

#include "app/RecordingReplay.h"
#include "app/Registration.h"
#include "app/ScenarioPlayer.h"
#include "options/OptionsFile.h"
#include "options/OptionsStore.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ScratchDir.h"
#include "platform/net/WebRequest.h"

#if QM_HAS_DESKTOP
#include "platform/desktop/Desktop.h"
#include "platform/desktop/DisplayOptions.h"
#endif

#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>

namespace app {

#if QM_HAS_DESKTOP

namespace {

std::optional<int> parseInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool parseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    const auto w = parseInt(std::string_view(text).substr(0, x));
    const auto h = parseInt(std::string_view(text).substr(x + 1));
    if (!w || !h || *w < 320 || *h < 180 || *w > 7680 || *h > 4320) return false;
    width = *w;
    height = *h;
    return true;
}

// A recording replayed in the window, at its recorded steps, from its recorded start.
int watchReplay(const PlayOptions& options, platform::desktop::DesktopConfig config,
                Scenario scenario) {
    RecordingFile recording;
    std::string error;
    if (!recordingOf(scenario, options.run.scenario.string(), recording, error)) {
        platform::logError(error);
        return 1;
    }
    if (const std::string warning = versionWarning(recording.start); !warning.empty())
        platform::logWarning(warning);
    const platform::ScratchDir data;
    if (!writeStartFiles(recording.start, data.path(), error)) {
        platform::logError("The recording's start could not be set up: " + error);
        return 1;
    }
    platform::EngineConfig engineConfig{options.run.assetsDir, data.path(), recording.start.seed};
    platform::Engine engine(engineConfig);
    ReplayCheck check(engine, std::move(recording));
    const StartedRun run = startRun(engine, check.recordingScene(), std::move(scenario));
    if (!run.ok) return 1;
    int stepped = 0;
    config.frames = check.frames();
    config.onFrame = [&](platform::desktop::FrameEvents& e) {
        run.player->beforeFrame();
        e.dt = check.stepOf(e.frame);
        stepped = e.frame + 1;
    };
    const auto result = platform::desktop::run(engine, config);
    platform::finishWebRequestsAtExit(engine);
    if (result.exitCode != 0) return result.exitCode;
    if (!check.diverged() && stepped < check.frames() && !engine.quitRequested()) {
        std::printf("[replay] the window was closed at frame %d of %d; %d checkpoints identical "
                    "so far\n",
                    stepped, check.frames(), check.checked());
        return 0;
    }
    const int code = check.finish(stepped);
    return code != 0 ? code : (run.player->failures() > 0 ? 1 : 0);
}

// The window's and the renderer's share of the options.
platform::desktop::DisplayOptions displayOptionsOf(const options::GameOptions& o) {
    platform::desktop::DisplayOptions d;
    d.fullscreen = o.fullscreen;
    d.vsync = o.vsync;
    d.frameCap = o.frameCap;
    d.shadows = static_cast<platform::desktop::ShadowQuality>(o.shadows);
    d.renderScalePercent = o.renderScale;
    return d;
}

} // namespace

int runPlay(const PlayOptions& options) {
    registerAllTypes();
    platform::desktop::DesktopConfig config;
    if (!parseSize(options.size, config.width, config.height)) {
        platform::logError("--size " + options.size +
                           ": give the window size as WIDTHxHEIGHT, from 320x180 to 7680x4320 "
                           "(for example 1280x720)");
        return 1;
    }
    if (!(options.fixedDt >= 0) || options.fixedDt > 1) {
        platform::logError("--fixed-dt must be a number of seconds from 0 (the wall clock) to 1");
        return 1;
    }
    for (const std::string& shot : options.screenshots) {
        const auto colon = shot.find(':');
        const auto frame = colon == std::string::npos
                               ? std::nullopt
                               : parseInt(std::string_view(shot).substr(0, colon));
        if (!frame || *frame < 0 || colon + 1 >= shot.size()) {
            platform::logError("--screenshot " + shot +
                               ": write FRAME:FILE, a frame number from 0 and a PNG file "
                               "(for example 120:menu.png)");
            return 1;
        }
        config.screenshots.push_back({*frame, shot.substr(colon + 1)});
    }
    config.fullscreen = options.fullscreen;
    config.frames = options.frames;
    config.fixedDt = options.fixedDt;
    // The HUD's buttons that the keys stand for; the first one a touch would reach is pressed.
    config.bindings.action = {"HUD/Controls/ActionButton"};
    config.bindings.pause = {"HUD/Controls/PauseButton", "HUD/PausePanel/Resume"};
    config.bindings.skip = {"HUD/Controls/SkipButton", "CutsceneSkip"};

    std::optional<Scenario> scenario;
    if (!readRunScenario(options.run.scenario, scenario)) return 1;
    if (scenario && scenario->recording) {
        if (!options.record.empty()) {
            platform::logError("--record with a recording as --scenario: a replay is not "
                               "recorded again; replay it (or record a new run) on its own");
            return 1;
        }
        return watchReplay(options, config, std::move(*scenario));
    }
    platform::EngineConfig engineConfig{options.run.assetsDir, options.run.dataDir,
                                        options.run.seed};
    platform::Engine engine(engineConfig);
    // The player's options: read (or reset) before the first scene, so its sounds, bindings and
    // texts start as chosen; --fullscreen wins over the stored choice for this run.
    auto& playerOptions = engine.service<options::OptionsStore>();
    playerOptions.open(engine.dataDir() / options::kOptionsFileName, options.resetOptions);
    playerOptions.setDisplayHook([&](const options::GameOptions& o) {
        auto d = displayOptionsOf(o);
        d.fullscreen = d.fullscreen || options.fullscreen;
        platform::desktop::setDisplayOptions(d);
    });
    config.fullscreen = options.fullscreen || playerOptions.current().fullscreen;
    std::unique_ptr<Recorder> recorder;
    if (!options.record.empty()) {
        const std::string first =
            options.run.scene.empty() ? engine.scenes().sceneNameAt(0) : options.run.scene;
        std::string error;
        recorder = Recorder::open(engine, options.record, startOf(engine, options.run.seed, first),
                                  scenario ? drivenLines(*scenario) : std::vector<platform::Json>{},
                                  error);
        if (!recorder) {
            platform::logError(error);
            return 1;
        }
    }
    const StartedRun run = startRun(engine, options.run.scene, std::move(scenario));
    if (!run.ok) return 1;
    config.onFrame = [&](platform::desktop::FrameEvents& e) {
        if (run.player) run.player->beforeFrame();
        if (recorder) e.dt = recorder->beforeStep(e.dt, e.marks, e.focus);
    };
    const auto result = platform::desktop::run(engine, config);
    if (recorder) {
        recorder->finish();
        std::printf("[record] %d frames, %d checkpoints: %s\n", recorder->frames(),
                    recorder->checkpoints(), options.record.c_str());
    }
    platform::finishWebRequestsAtExit(engine);
    if (options.frames >= 0)
        std::printf("%s\n", platform::desktop::summaryLine(result.frames).c_str());
    std::fflush(stdout);
    if (result.exitCode != 0) return result.exitCode;
    return run.player && run.player->failures() > 0 ? 1 : 0;
}

#else

int runPlay(const PlayOptions&) {
    platform::logError("This build has no desktop front end: SDL2, libepoxy or Dear ImGui was "
                       "missing when it was configured. Run scripts/run (it installs them) or "
                       "use `quillmoor autoplay` for the headless play-through");
    return 1;
}

#endif

} // namespace app
