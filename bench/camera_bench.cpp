#include "AllocationCounter.h"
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
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsTypes.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using namespace platform;

constexpr float kFrame = 1.f / 60.f;

// An engine with an empty scene loaded, a player and a brain on the main camera.
struct RigWorld {
    RigWorld() {
        registerCoreTypes();
        registerInputTypes();
        registerCameraTypes();
        std::filesystem::create_directories(dir);
        const auto sceneFile = dir / "Bench.scene.json";
        std::ofstream(sceneFile) << R"({ "scene": "Bench", "objects": [] })";
        EngineConfig config;
        config.dataDir = dir;
        engine = std::make_unique<Engine>(config);
        engine->scenes().loadNow(sceneFile.string());
        player = &engine->createGameObject("Player");
        look = &engine->createGameObject("Look");
        look->transform().setParent(&player->transform());
        look->transform().setLocalPosition({0, 1.5f, 0});
        GameObject& rig = engine->createGameObject("Main Camera");
        rig.addComponent<Camera>();
        brain = &rig.addComponent<CameraBrain>();
    }
    ~RigWorld() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    RigWorld(const RigWorld&) = delete;
    RigWorld& operator=(const RigWorld&) = delete;

    FreeLookCamera& orbit() {
        auto& cam = engine->createGameObject("Orbit").addComponent<FreeLookCamera>();
        cam.m_Follow = &player->transform();
        cam.m_LookAt = &look->transform();
        return cam;
    }

    std::filesystem::path dir = std::filesystem::temp_directory_path() / "quillmoor-camera-bench";
    std::unique_ptr<Engine> engine;
    GameObject* player = nullptr;
    GameObject* look = nullptr;
    CameraBrain* brain = nullptr;
};

// The gameplay rig: a brain, an orbit camera fed by the look axis, a shake in flight and a focus
// camera blending in and out, so each frame does the brain's whole work.
void BM_CameraRigFrame(benchmark::State& state) {
    RigWorld world;
    world.brain->m_DefaultBlend = {CameraBlendStyle::EaseInOut, 0.5f, {}};
    world.orbit();
    auto& focus = world.engine->createGameObject("Focus").addComponent<VirtualCamera>();
    focus.m_LookAt = &world.look->transform();
    auto& shaker = world.engine->createGameObject("Shaker").addComponent<ImpulseSource>();
    world.engine->service<InputSystem>().setAxis("Mouse X", 0.3f);

    int frame = 0;
    for (auto _ : state) {
        if (frame % 60 == 0) focus.m_Priority = focus.m_Priority > 10 ? 0 : 20;
        if (frame % 30 == 0) shaker.GenerateImpulse();
        world.player->transform().translate({0.01f, 0, 0.02f});
        world.engine->step(kFrame);
        ++frame;
    }
    benchmark::DoNotOptimize(world.brain->transform().position());
}
BENCHMARK(BM_CameraRigFrame);

// A steady frame of the rig under a smart brain: the orbit camera follows the moving player
// and turns by its look axis, a focus shot on the same subject blends in (a blend that never
// ends), a shake is in flight. The frame is the whole engine step; allocs/iter must be 0.
void BM_CameraRigSteadyFrame(benchmark::State& state) {
    RigWorld world;
    world.brain->m_UpdateMethod = UpdateMethod::SmartUpdate;
    world.orbit();
    world.engine->step(kFrame);
    world.brain->m_DefaultBlend = {CameraBlendStyle::EaseInOut, 1e9f, {}};
    auto& focus = world.engine->createGameObject("Focus").addComponent<VirtualCamera>();
    focus.transform().setPosition({2, 1.6f, 2});
    focus.m_LookAt = &world.look->transform();
    focus.m_Priority = 20;
    auto& shaker = world.engine->createGameObject("Shaker").addComponent<ImpulseSource>();
    shaker.m_Signal.m_SustainTime = 1e9f;
    shaker.GenerateImpulse();
    world.engine->service<InputSystem>().setAxis("Mouse X", 0.3f);
    for (int i = 0; i < 240; ++i)
        world.engine->step(kFrame);

    const qmbench::AllocationMeter meter;
    for (auto _ : state) {
        world.player->transform().translate({0.01f, 0, 0.02f});
        world.engine->step(kFrame);
    }
    meter.report(state);
    benchmark::DoNotOptimize(world.brain->transform().position());
}
BENCHMARK(BM_CameraRigSteadyFrame);

// One brain update with 100 active virtual cameras on the same subject while a blend between
// two of them runs (it never ends): the live choice over all 100, both cameras of the blend,
// the blend round the subject and the output. Budget: 1 µs.
void BM_BrainUpdate100CamerasBlending(benchmark::State& state) {
    RigWorld world;
    world.brain->m_UpdateMethod = UpdateMethod::ManualUpdate;
    std::vector<VirtualCamera*> cameras;
    for (int i = 0; i < 100; ++i) {
        auto& cam = world.engine->createGameObject("Cam").addComponent<VirtualCamera>();
        cam.m_Follow = &world.player->transform();
        cam.m_LookAt = &world.look->transform();
        cam.m_BindingMode = BindingMode::WorldSpace;
        cam.m_FollowOffset =
            Quaternion::euler(0, static_cast<float>(i) * 3.6f, 0) * Vector3(0, 2, -5);
        cam.m_Priority = i;
        cameras.push_back(&cam);
    }
    world.brain->updateBrain(kFrame);
    world.brain->m_DefaultBlend = {CameraBlendStyle::EaseInOut, 1e9f, {}};
    cameras[98]->m_Priority = 200;
    world.brain->updateBrain(kFrame);
    world.brain->updateBrain(kFrame);

    const qmbench::AllocationMeter meter;
    for (auto _ : state) {
        world.player->transform().translate({0.001f, 0, 0.002f});
        world.brain->updateBrain(kFrame);
    }
    meter.report(state);
    if (!world.brain->isBlending()) state.SkipWithError("the blend ended");
    benchmark::DoNotOptimize(world.brain->transform().position());
}
BENCHMARK(BM_BrainUpdate100CamerasBlending);

// The blend of two camera states alone: round a shared subject (range(0) = 1) or straight
// (different subjects).
void BM_BlendStates(benchmark::State& state) {
    const bool shared = state.range(0) != 0;
    CameraState a;
    a.position = {0, 2.5f, -3};
    a.hasLookAt = true;
    a.lookAt = {0, 1.5f, 0};
    a.rotation = Quaternion::lookRotation(a.lookAt - a.position);
    CameraState b = a;
    b.position = {2, 1.6f, 2};
    b.lookAt = shared ? a.lookAt : Vector3(0, 1.5f, 1);
    b.rotation = Quaternion::lookRotation(b.lookAt - b.position);
    float w = 0;
    for (auto _ : state) {
        w = w > 1 ? 0 : w + 0.001f;
        benchmark::DoNotOptimize(blendStates(a, b, w));
    }
}
BENCHMARK(BM_BlendStates)->Arg(0)->Arg(1);

// One brain update of the gameplay orbit camera turning round the player in a hall 2.8 m wide
// between walls 3 m high (the house's), so that it looks along the hall half of the turn and
// across a wall the other half: without obstacles to collide against (range(0) = 0), pulling
// in front of the walls (1), or rising over them (2, the game's).
void BM_OrbitInTheHall(benchmark::State& state) {
    RigWorld world;
    registerPhysicsTypes();
    world.brain->m_UpdateMethod = UpdateMethod::ManualUpdate;
    for (const float z : {-1.5f, 1.5f}) {
        GameObject& wall = world.engine->createGameObject("Wall");
        wall.setLayer(10);
        wall.transform().setPosition({0, 1.5f, z});
        wall.addComponent<BoxCollider>().setSize({20, 3, 0.2f});
    }
    FreeLookCamera& cam = world.orbit();
    cam.m_XAxis.m_InputAxisName.clear();
    cam.m_MiddleRig = {4, 3.4f};
    cam.m_Damping = 0.3f;
    if (state.range(0) > 0) cam.m_CollideAgainst = 1 << 10;
    cam.m_RiseOverObstacles = state.range(0) == 2;
    cam.m_KeepInViewFrom = 0.2f;

    float heading = 0;
    for (auto _ : state) {
        heading = heading >= 180 ? -180 : heading + 2;
        cam.m_XAxis.Value = heading;
        world.brain->updateBrain(kFrame);
    }
    benchmark::DoNotOptimize(world.brain->transform().position());
}
BENCHMARK(BM_OrbitInTheHall)->Arg(0)->Arg(1)->Arg(2);

} // namespace
