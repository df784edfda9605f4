#pragma once

// An engine with one empty scene loaded, in a temporary folder of its own that goes with it: the
// set-up the UI benchmarks build their canvases in. Registers the core and UI types. For bench/
// only; one at a time (the engine is the process's current one while it lives).

#include "platform/core/CoreTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/UiTypes.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

namespace bench {

class BenchEngine {
public:
    // `folder` names the temporary folder, so benchmarks running side by side do not share one.
    explicit BenchEngine(const std::string& folder)
        : dir_(std::filesystem::temp_directory_path() / folder) {
        platform::registerCoreTypes();
        platform::registerUiTypes();
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "Bench.scene.json") << R"({ "scene": "Bench", "objects": [] })";
        platform::EngineConfig config;
        config.assetsDir = dir_;
        config.dataDir = dir_ / "data";
        engine_ = std::make_unique<platform::Engine>(config);
        engine_->scenes().loadNow((dir_ / "Bench.scene.json").string());
    }
    ~BenchEngine() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    BenchEngine(const BenchEngine&) = delete;
    BenchEngine& operator=(const BenchEngine&) = delete;

private:
    std::filesystem::path dir_;
    std::unique_ptr<platform::Engine> engine_;
};

} // namespace bench
