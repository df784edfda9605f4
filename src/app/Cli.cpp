#include "app/Cli.h"

#include "analytics/AnalyticsEndpoint.h"
#include "app/AutoplayCommand.h"
#include "app/PlayCommand.h"
#include "app/Registration.h"
#include "app/RunCommand.h"
#include "app/Validate.h"
#include "app/Version.h"
#include "app/navmesh_command.h"
#include "app/replay_diff_command.h"
#include "app/save_command.h"
#include "moreapps/MoreAppsConfig.h"
#include "platform/core/Engine.h"
#include "platform/core/ScratchDir.h"
#include "platform/services/ads/AdsConfig.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace app {

int runCli(int argc, char** argv) {
    CLI::App cli{"Quillmoor: a family house, five levels of household chores."};
    cli.require_subcommand(1);
    cli.set_version_flag("--version", std::string(kBuildVersion));
    cli.fallthrough();
    RunOptions options;
    std::string assets = "assets", dataDir;
    cli.add_option("--assets", assets, "the assets folder")->capture_default_str();
    cli.add_option("--data-dir", dataDir, "the data folder (saves, settings, caches)");
    cli.add_option("--seed", options.seed, "seed of the random source")->capture_default_str();
    std::string analyticsEndpointUrl, moreAppsUrl;
    cli.add_option("--analytics-endpoint", analyticsEndpointUrl,
                   "where analytics hits go (default: assets/config/analytics.json)");
    cli.add_option("--moreapps-url", moreAppsUrl,
                   "address of the more-apps descriptor (default: the scene's)");
    std::string adsFile;
    cli.add_option("--ads", adsFile,
                   "what the simulated ad networks answer (default: <assets>/config/ads.json)")
        ->check(CLI::ExistingFile);

    auto* run =
        cli.add_subcommand("run", "run headless from a scene, optionally driven by a scenario");
    run->add_option("--scene", options.scene,
                    "a scene of the build list or a scene file (a recording names its own)");
    run->add_option("--frames", options.frames,
                    "number of frames (default: to the scenario's end)");
    run->add_option("--dt", options.dt, "seconds per frame")->capture_default_str();
    run->add_option("--scenario", options.scenario, "a JSON Lines scenario");

    auto* validate =
        cli.add_subcommand("validate", "check every asset; exit 1 with located errors");

    std::vector<std::string> saveArgs;
    auto* save = cli.add_subcommand(
        "save", "the save-file inspector: dump FILE | new FILE | write JSON FILE");
    save->add_option("args", saveArgs, "dump FILE, new FILE or write JSON FILE")->required();

    AutoplayOptions autoplayOptions;
    auto* autoplay = cli.add_subcommand(
        "autoplay", "headless play-through from the splash screen by a bot that plays as a player");
    autoplay->add_option("--levels", autoplayOptions.levels, "the levels to play, a-b (1 to 5)")
        ->capture_default_str();
    autoplay->add_option("--transcript", autoplayOptions.transcript,
                         "write the bot's inputs to FILE as a scenario");
    autoplay->add_flag("--window", autoplayOptions.window,
                       "watch the bot play in the desktop window, in real time");

    PlayOptions play;
    auto* playCommand = cli.add_subcommand("play", "the game in a window, from the splash screen");
    playCommand->add_option("--scene", play.run.scene, "start here instead of the first scene");
    playCommand->add_option("--size", play.size, "window size WxH")->capture_default_str();
    playCommand->add_flag("--fullscreen", play.fullscreen, "full screen (F11 toggles)");
    playCommand->add_option("--scenario", play.run.scenario, "a JSON Lines scenario");
    playCommand->add_option("--frames", play.frames, "quit after N frames and print their times");
    playCommand->add_option("--screenshot", play.screenshots, "FRAME:FILE, a PNG after that frame");
    playCommand->add_option("--fixed-dt", play.fixedDt, "seconds per frame instead of the clock");
    playCommand->add_option("--record", play.record,
                            "write the run to FILE as a recording (docs/replay.md)");

    playCommand->add_flag("--reset-options", play.resetOptions,
                          "start from the default options (the file is rewritten)");

    std::vector<std::string> diffFiles;
    auto* replayDiff = cli.add_subcommand(
        "replay-diff", "the first checkpoint where two recordings differ, and what differs");
    replayDiff->add_option("files", diffFiles, "A.jsonl B.jsonl")->required()->expected(2);

    NavmeshOptions navmeshOptions;
    auto* navmesh = addNavmeshCommand(cli, navmeshOptions);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    options.assetsDir = assets;
    options.dataDir = dataDir;
    setAnalyticsEndpointOverride(analyticsEndpointUrl);
    setMoreAppsUrlOverride(moreAppsUrl);
    if (!adsFile.empty()) {
        // A file given by hand is checked before anything runs: a typo must not go unnoticed.
        std::vector<std::string> errors;
        if (!platform::ads::readAdsConfig(adsFile, errors)) {
            for (const auto& e : errors)
                std::cerr << e << "\n";
            return 1;
        }
    }
    platform::ads::setAdsConfigFile(adsFile);

    if (*run) return runHeadless(options);
    if (*replayDiff) return runReplayDiff(diffFiles[0], diffFiles[1], std::cout, std::cerr);
    if (*navmesh)
        return runNavmeshCommand(navmeshOptions, options.assetsDir, options.seed, std::cout,
                                 std::cerr);
    if (*playCommand) {
        play.run.assetsDir = options.assetsDir;
        play.run.dataDir = options.dataDir;
        play.run.seed = options.seed;
        return runPlay(play);
    }
    if (*save) return runSaveCommand(saveArgs, std::cout, std::cerr);
    if (*autoplay) {
        autoplayOptions.assetsDir = options.assetsDir;
        autoplayOptions.dataDir = options.dataDir;
        autoplayOptions.seed = options.seed;
        return runAutoplay(autoplayOptions);
    }
    if (*validate) {
        registerAllTypes();
        const platform::ScratchDir scratch;
        platform::EngineConfig config{options.assetsDir, scratch.path(), options.seed};
        platform::Engine engine(config);
        return validateAssets(options.assetsDir, stdout) > 0 ? 1 : 0;
    }
    return 1;
}

} // namespace app
