#include "app/Registration.h"
#include "navigation/AIController.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavMeshQueries.h"
#include "platform/navigation/NavMeshSource.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationWorld.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

namespace {

using namespace platform;

// An engine over the game's assets with a data folder of its own, removed at the end.
struct BenchEngine {
    BenchEngine() {
        app::registerAllTypes();
        data = std::filesystem::temp_directory_path() /
               ("quillmoor-nav-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(data);
        engine = std::make_unique<Engine>(
            EngineConfig{std::filesystem::path(QM_SOURCE_DIR) / "assets", data, 1});
    }
    ~BenchEngine() {
        engine.reset();
        std::filesystem::remove_all(data);
    }
    // The house with its environment shown, as the level shows it; its surface builds once.
    Scene* house() {
        auto r = engine->scenes().loadNow("House");
        if (!r.ok()) return nullptr;
        GameObject* env = r.scene->find("Environment");
        if (!env) return nullptr;
        env->SetActive(true);
        return r.scene;
    }
    // The house's marked geometry and its surface's settings; false (and the benchmark skipped)
    // when the house does not load.
    bool houseGeometry(benchmark::State& state, NavMeshGeometry& geometry,
                       NavMeshBuildSettings& settings) {
        Scene* scene = house();
        if (!scene) {
            state.SkipWithError("the house does not load");
            return false;
        }
        geometry = collectNavMeshGeometry(*scene).geometry;
        for (GameObject* root : scene->rootObjects())
            if (auto* s = root->getComponentInChildren<NavMeshSurface>(true))
                settings = s->settings;
        return true;
    }

    std::filesystem::path data;
    std::unique_ptr<Engine> engine;
};

// Voxelising and building the house's navigation mesh from its marked colliders.
void NavMeshBuildHouse(benchmark::State& state) {
    BenchEngine b;
    NavMeshGeometry geometry;
    NavMeshBuildSettings settings;
    if (!b.houseGeometry(state, geometry, settings)) return;
    int polygons = 0;
    for (auto _ : state) {
        NavMeshBuildResult r = buildNavMesh(geometry, settings);
        if (!r.mesh) {
            state.SkipWithError(r.error.c_str());
            break;
        }
        polygons = r.mesh->polygonCount();
    }
    state.counters["polygons"] = polygons;
    state.counters["triangles"] = geometry.triangleCount();
}
BENCHMARK(NavMeshBuildHouse)->Unit(benchmark::kMillisecond);

// What a scene load pays when the cache holds the mesh: hashing the geometry, reading and
// checking the file, handing the tile to Detour.
void NavMeshCacheLoadHouse(benchmark::State& state) {
    BenchEngine b;
    NavMeshGeometry geometry;
    NavMeshBuildSettings settings;
    if (!b.houseGeometry(state, geometry, settings)) return;
    obtainNavMesh(geometry, settings, b.data); // written by the surface already; made sure here
    for (auto _ : state) {
        NavMeshObtained got = obtainNavMesh(geometry, settings, b.data);
        if (!got.fromCache) {
            state.SkipWithError("the mesh did not come from the cache");
            break;
        }
        benchmark::DoNotOptimize(got.mesh);
    }
}
BENCHMARK(NavMeshCacheLoadHouse)->Unit(benchmark::kMicrosecond);

// A path from the laundry room's far corner to the living room's, across the house.
void PathAcrossTheHouse(benchmark::State& state) {
    BenchEngine b;
    b.house();
    const auto mesh = currentNavMesh();
    if (!mesh) {
        state.SkipWithError("no navigation mesh");
        return;
    }
    NavMeshPath path;
    for (auto _ : state) {
        mesh->calculatePath(Vector3(-8.5f, 0, -6.5f), Vector3(8.5f, 0, 6.5f), path);
        benchmark::DoNotOptimize(path.corners.data());
    }
    state.counters["corners"] = static_cast<double>(path.corners.size());
}
BENCHMARK(PathAcrossTheHouse)->Unit(benchmark::kMicrosecond);

// The navigation work of one frame of the follow demo with the follower walking and the trail
// marker running: the follower's requests and arrival test, the crowd step, and the guidance
// line's path from the player to the goal. The player moves a little each frame, so the follower
// plans again every time.
void FollowerAndTrailFrame(benchmark::State& state) {
    BenchEngine b;
    auto r = b.engine->scenes().loadNow(
        (std::filesystem::path(QM_SOURCE_DIR) / "assets/demo/Follow.scene.json").string());
    if (!r.ok()) {
        state.SkipWithError(r.errors.front().c_str());
        return;
    }
    b.engine->step(0.02f);
    auto* follower = findGameObject("Child")->getComponent<AS::AIController>();
    Transform& player = findGameObject("Player")->transform();
    Transform* goal = nullptr;
    forEachObject([&](GameObject& go) {
        if (go.name() == "BedroomTarget") goal = &go.transform();
        return goal != nullptr;
    });
    NavMeshAgent* agent = follower->agent();
    NavigationWorld& world = b.engine->service<NavigationWorld>();
    NavMeshPath path;
    float t = 0;
    for (auto _ : state) {
        t += 0.02f;
        const Vector3 at(3 + std::sin(t), 0, -4 + std::cos(t));
        agent->setDestination(at);
        benchmark::DoNotOptimize(follower->ReachDestination());
        world.step(0.02f);
        calculatePath(player.position(), goal->position(), path);
        benchmark::DoNotOptimize(path.corners.data());
    }
}
BENCHMARK(FollowerAndTrailFrame)->Unit(benchmark::kMicrosecond);

} // namespace
