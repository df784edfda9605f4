#include "app/AutoplayCommand.h"

#include "app/AutoplayBot.h"
#include "app/Registration.h"
#include "core/GameConstants.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ScratchDir.h"

#if QM_HAS_DESKTOP
#include "platform/desktop/Desktop.h"
#endif

#include <chrono>
#include <cstdlib>
#include <memory>

namespace app {
namespace {

bool readLevel(const std::string& text, int& out) {
    if (text.empty() || text.size() > 2) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    out = std::atoi(text.c_str());
    return out >= 1 && out <= game::kLevelCount;
}

} // namespace

bool parseLevelRange(const std::string& text, int& first, int& last, std::string& error) {
    const auto dash = text.find('-');
    const std::string a = text.substr(0, dash);
    const std::string b = dash == std::string::npos ? a : text.substr(dash + 1);
    if (!readLevel(a, first) || !readLevel(b, last) || first > last) {
        error = "--levels \"" + text + "\": expected a level or a range of levels between 1 and " +
                std::to_string(game::kLevelCount) + ", such as 1-5 or 3";
        return false;
    }
    return true;
}

int runAutoplay(const AutoplayOptions& options, std::FILE* out) {
    return playThrough(options, out).exitCode;
}

AutoplayResult playThrough(const AutoplayOptions& options, std::FILE* out) {
    AutoplayResult result;
    AutoplayPlan plan;
    std::string error;
    if (!parseLevelRange(options.levels, plan.firstLevel, plan.lastLevel, error)) {
        platform::logError(error);
        return result;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> transcript(nullptr, &std::fclose);
    if (!options.transcript.empty()) {
        transcript.reset(std::fopen(options.transcript.c_str(), "w"));
        if (!transcript) {
            platform::logError("--transcript \"" + options.transcript.string() +
                               "\": cannot be written; name a file in a folder that exists");
            return result;
        }
    }
    plan.progress = out;
    plan.transcript = transcript.get();
    plan.quitWhenDone = options.window;
#if !QM_HAS_DESKTOP
    if (options.window) {
        platform::logError("--window: this build has no desktop front end (SDL2, libepoxy or Dear "
                           "ImGui was missing when it was configured); run without --window or "
                           "rebuild after scripts/run has installed them");
        return result;
    }
#endif

    registerAllTypes();
    std::string failure;
    int coin = 0;
    {
        // The engine is gone before the summary is printed, so the summary is the last line
        // (objects log as they are destroyed).
        // Without a data folder named, the bot plays from a fresh one of its own: its wins and
        // coins must not end up in the player's save.
        const platform::ScratchDir scratch;
        const std::filesystem::path& dataDir =
            options.dataDir.empty() ? scratch.path() : options.dataDir;
        platform::EngineConfig config{options.assetsDir, dataDir, options.seed};
        platform::Engine engine(config);
        const std::string scene = engine.scenes().sceneNameAt(0);
        if (scene.empty()) {
            platform::logError("The build list (assets/build.json) names no scene to start from");
            return result;
        }
        AutoplayBot bot(engine, plan);
        auto loaded = engine.scenes().loadNow(scene);
        if (!loaded.ok()) {
            for (const auto& e : loaded.errors)
                platform::logError(e);
            return result;
        }

        const auto start = std::chrono::steady_clock::now();
#if QM_HAS_DESKTOP
        if (options.window) {
            // The bot plays in the engine's input phase, so the window's loop drives it as it
            // drives the game; the window closes when the bot is done (or by hand).
            platform::desktop::DesktopConfig config;
            config.title = "Quillmoor (autoplay)";
            config.bindings.action = {"HUD/Controls/ActionButton"};
            config.bindings.pause = {"HUD/Controls/PauseButton", "HUD/PausePanel/Resume"};
            if (platform::desktop::run(engine, config).exitCode != 0) return result;
        }
#endif
        while (!options.window && !bot.finished() && !bot.failed() && !engine.quitRequested())
            engine.step(options.dt);
        result.wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.simulated = engine.time().unscaledTime;
        result.completed = bot.levelsCompleted();
        result.requested = bot.levelsRequested();
        result.frames = engine.time().frameCount;
        result.exitCode = bot.finished() && result.completed == result.requested ? 0 : 1;
        coin = engine.settings().getInt(game::kCoinKey);
        if (bot.failed())
            failure = bot.failure();
        else if (!bot.finished())
            failure = options.window ? "the window was closed before the end"
                                     : "the game quit before the end";
    }
    std::fflush(stdout);
    if (!failure.empty()) std::fprintf(out, "[autoplay] failed: %s\n", failure.c_str());
    std::fprintf(out,
                 "[autoplay] %d/%d levels, coin %d, %d frames, %.1f s simulated in %.2f s wall "
                 "(%.0fx real time)\n",
                 result.completed, result.requested, coin, result.frames, result.simulated,
                 result.wall, result.wall > 0 ? result.simulated / result.wall : 0.0);
    std::fflush(out);
    return result;
}

} // namespace app
