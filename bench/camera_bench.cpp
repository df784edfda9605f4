#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraTypes.h"
#include "platform/camera/FreeLookCamera.h"
#include "platform/camera/ImpulseSource.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/CoreTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/input/InputTypes.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>

namespace {

using namespace platform;

// The gameplay rig: a brain, an orbit camera fed by the look axis, a shake in flight and a focus
// camera blending in and out, so each frame does the brain's whole work.
void BM_CameraRigFrame(benchmark::State& state) {
    registerCoreTypes();
    registerInputTypes();
    registerCameraTypes();
    const auto dir = std::filesystem::temp_directory_path() / "quillmoor-camera-bench";
    std::filesystem::create_directories(dir);
    const auto sceneFile = dir / "Bench.scene.json";
    std::ofstream(sceneFile) << R"({ "scene": "Bench", "objects": [] })";
    EngineConfig config;
    config.dataDir = dir;
    Engine engine(config);
    engine.scenes().loadNow(sceneFile.string());

    GameObject& player = engine.createGameObject("Player");
    GameObject& rig = engine.createGameObject("Main Camera");
    rig.addComponent<Camera>();
    auto& brain = rig.addComponent<CameraBrain>();
    brain.m_DefaultBlend = {CameraBlendStyle::EaseInOut, 0.5f, {}};
    auto& orbit = engine.createGameObject("Orbit").addComponent<FreeLookCamera>();
    orbit.m_Follow = &player.transform();
    orbit.m_LookAt = &player.transform();
    auto& focus = engine.createGameObject("Focus").addComponent<VirtualCamera>();
    focus.m_LookAt = &player.transform();
    auto& shaker = engine.createGameObject("Shaker").addComponent<ImpulseSource>();
    engine.service<InputSystem>().setAxis("Mouse X", 0.3f);

    int frame = 0;
    for (auto _ : state) {
        if (frame % 60 == 0) focus.m_Priority = focus.m_Priority > 10 ? 0 : 20;
        if (frame % 30 == 0) shaker.GenerateImpulse();
        player.transform().translate({0.01f, 0, 0.02f});
        engine.step(1.f / 60.f);
        ++frame;
    }
    benchmark::DoNotOptimize(brain.transform().position());
}
BENCHMARK(BM_CameraRigFrame);

} // namespace
