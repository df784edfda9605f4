#pragma once

#include "platform/core/CoreTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace qmtest {

// An engine with a fresh data folder and an empty scene "Test" loaded and active, the core types
// registered, and the log captured. Kit tests register their own types in SetUp.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::registerCoreTypes();
        platform::EngineConfig config;
        config.assetsDir = assetsDir();
        config.dataDir = data.path();
        config.seed = 1;
        engine = std::make_unique<platform::Engine>(config);
        scene = emptyScene("Test");
    }
    void TearDown() override { engine.reset(); }

    // Assets of a test: a folder under tests/ of the source tree, or the game's assets.
    virtual std::filesystem::path assetsDir() const {
        return std::filesystem::path(QM_SOURCE_DIR) / "assets";
    }

    platform::Scene* emptyScene(const std::string& name) {
        const auto file = data.path() / (name + ".scene.json");
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fprintf(f, "{ \"scene\": \"%s\", \"objects\": [] }\n", name.c_str());
        std::fclose(f);
        auto r = engine->scenes().loadNow(file.string(), platform::LoadSceneMode::Additive);
        return r.scene;
    }

    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i)
            engine->step(dt);
    }

    TempDir data;
    platform::LogCapture log;
    std::unique_ptr<platform::Engine> engine;
    platform::Scene* scene = nullptr;
};

} // namespace qmtest
