#include "AllocationCounter.h"
#include "platform/core/CoreTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

// Bullet allocates through its own aligned allocator (malloc), not operator new: counted here,
// beside the program's count of operator new (AllocationCounter.h).
namespace {
std::atomic<std::uint64_t> bulletAllocations{0};
void* bulletAlloc(std::size_t size) {
    bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void bulletFree(void* p) {
    std::free(p);
}
std::uint64_t allocations() {
    return qmbench::allocationCount() + bulletAllocations.load(std::memory_order_relaxed);
}
} // namespace

// Bullet's hook for its allocations (LinearMath/btAlignedAllocator.h), declared here so that the
// benchmarks need no Bullet include path.
using BulletAllocFn = void*(std::size_t);
using BulletFreeFn = void(void*);
void btAlignedAllocSetCustom(BulletAllocFn* allocate, BulletFreeFn* release);

namespace {

using namespace platform;

constexpr int groundLayer = 8;
constexpr int obstacleLayer = 9;
constexpr int playerLayer = 10;

// A rounded lump of n x n quads, as furniture meshes are: 2 n^2 triangles.
std::shared_ptr<MeshData> lump(int n, Vector3 size) {
    auto mesh = std::make_shared<MeshData>();
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(n) - 0.5f;
            const float v = static_cast<float>(z) / static_cast<float>(n) - 0.5f;
            mesh->vertices.push_back({u * size.x, size.y * (1 - 2 * (u * u + v * v)), v * size.z});
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const int i = z * (n + 1) + x;
            mesh->triangles.insert(mesh->triangles.end(),
                                   {i, i + n + 1, i + 1, i + 1, i + n + 1, i + n + 2});
        }
    return mesh;
}

// Four rooms of a house under one root: floors, walls, furniture (about 60 boxes), three meshes,
// two trigger volumes, and the player's capsule body standing in the first room.
struct House {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("quillmoor-physics-bench-" + std::to_string(std::random_device{}()));
    std::unique_ptr<Engine> engine;
    Rigidbody* player = nullptr;
    int boxes = 0;

    House() {
        btAlignedAllocSetCustom(&bulletAlloc, &bulletFree); // before the world allocates
        registerCoreTypes();
        registerPhysicsTypes();
        std::filesystem::create_directories(dir);
        engine = std::make_unique<Engine>(EngineConfig{dir, dir, 1});
        Transform& root = engine->createGameObject("House").transform();
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spot(-3.5f, 3.5f);
        for (int room = 0; room < 4; ++room) {
            GameObject& r = engine->createGameObject("Room");
            r.transform().setParent(&root);
            r.transform().setLocalPosition(
                {static_cast<float>(room % 2) * 10, 0, static_cast<float>(room / 2) * 10});
            box(r, groundLayer, {0, -0.1f, 0}, {10, 0.2f, 10});
            box(r, obstacleLayer, {0, 1.5f, -5}, {10, 3, 0.2f});
            box(r, obstacleLayer, {0, 1.5f, 5}, {10, 3, 0.2f});
            box(r, obstacleLayer, {-5, 1.5f, 0}, {0.2f, 3, 10});
            box(r, obstacleLayer, {5, 1.5f, 0}, {0.2f, 3, 10});
            for (int i = 0; i < 9; ++i)
                box(r, obstacleLayer, {spot(random), 0.4f, spot(random)}, {0.8f, 0.8f, 0.8f});
        }
        for (int i = 0; i < 4; ++i)
            box(*root.gameObject().scene()->find("House"), groundLayer,
                {12, 0.1f + 0.2f * static_cast<float>(i), -2 + 0.3f * static_cast<float>(i)},
                {2, 0.2f, 0.3f});
        for (int i = 0; i < 3; ++i) {
            GameObject& m = engine->createGameObject("Sofa");
            m.setLayer(obstacleLayer);
            m.transform().setParent(&root);
            m.transform().setLocalPosition(
                {3.f + 10 * static_cast<float>(i % 2), 0, 3.f + 10 * static_cast<float>(i / 2)});
            m.addComponent<MeshCollider>().setMeshData(lump(10, {2, 0.8f, 1}));
        }
        for (int i = 0; i < 2; ++i) {
            GameObject& t = engine->createGameObject("Zone");
            t.transform().setPosition({10.f * static_cast<float>(i), 1, 0});
            auto& c = t.addComponent<BoxCollider>();
            c.setSize({2, 2, 2});
            c.setIsTrigger(true);
        }
        GameObject& p = engine->createGameObject("Player");
        p.setLayer(playerLayer);
        p.transform().setPosition({-2, 0.01f, -2});
        auto& capsule = p.addComponent<CapsuleCollider>();
        capsule.setCenter({0, 0.9f, 0});
        capsule.setRadius(0.3f);
        capsule.setHeight(1.8f);
        player = &p.addComponent<Rigidbody>();
        player->setMass(60);
        player->setConstraints(RigidbodyConstraints::FreezeRotation);
        Physics::simulate(0.02f);
    }
    ~House() {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    void box(GameObject& parent, int layer, Vector3 position, Vector3 size) {
        GameObject& b = engine->createGameObject("Box");
        b.setLayer(layer);
        b.transform().setParent(&parent.transform());
        b.transform().setLocalPosition(position);
        b.addComponent<BoxCollider>().setSize(size);
        ++boxes;
    }
};

// Steps counted with the allocations they make, shown as the counter "allocs/step".
struct CountedSteps {
    std::uint64_t allocated = 0;
    std::uint64_t steps = 0;
    void step() {
        const std::uint64_t before = allocations();
        Physics::simulate(0.02f);
        allocated += allocations() - before;
        ++steps;
    }
    void report(benchmark::State& state) const {
        state.counters["allocs/step"] = static_cast<double>(allocated) / static_cast<double>(steps);
    }
};

// The ground probe's ray: from just above the feet, down a little, against the ground layer.
void PhysicsRaycastGroundProbe(benchmark::State& state) {
    House house;
    const Vector3 origin = house.player->transform().position() + Vector3{0, 0.2f, 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics::raycast(origin, Vector3::down, 0.3f, 1 << groundLayer,
                                                  QueryTriggerInteraction::Ignore));
    state.counters["boxes"] = house.boxes;
}
BENCHMARK(PhysicsRaycastGroundProbe);

// The motor's forward obstacle ray.
void PhysicsRaycastForward(benchmark::State& state) {
    House house;
    const Vector3 origin = house.player->transform().position() + Vector3{0, 0.5f, 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics::raycast(origin, Vector3::forward, 1, 1 << obstacleLayer,
                                                  QueryTriggerInteraction::Ignore));
}
BENCHMARK(PhysicsRaycastForward);

// A long ray across two rooms against every layer, triggers included.
void PhysicsRaycastAcrossTheHouse(benchmark::State& state) {
    House house;
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics::raycast({-4, 1.2f, -4.5f}, Vector3{1, -0.02f, 0.9f}, 30));
}
BENCHMARK(PhysicsRaycastAcrossTheHouse);

// The first ray after the player's transform was written pays for bringing its body up to date.
void PhysicsRaycastAfterMovingThePlayer(benchmark::State& state) {
    House house;
    Transform& t = house.player->transform();
    float y = 0.01f;
    for (auto _ : state) {
        y = y > 0.02f ? 0.01f : y + 0.001f;
        t.setPosition({-2, y, -2});
        benchmark::DoNotOptimize(Physics::raycast(t.position() + Vector3{0, 0.2f, 0}, Vector3::down,
                                                  0.3f, 1 << groundLayer,
                                                  QueryTriggerInteraction::Ignore));
    }
}
BENCHMARK(PhysicsRaycastAfterMovingThePlayer);

// One fixed step with the player walking to and fro in the first room.
void PhysicsStep(benchmark::State& state) {
    House house;
    int n = 0;
    CountedSteps counted;
    for (auto _ : state) {
        const float dir = (n++ / 100) % 2 == 0 ? 1.f : -1.f;
        house.player->setVelocity({dir, house.player->velocity().y, 0});
        counted.step();
    }
    counted.report(state);
}
BENCHMARK(PhysicsStep);

// 1000 static boxes in rows on a floor (furniture, walls) and 200 small bodies above them.
struct Pile {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("quillmoor-physics-pile-" + std::to_string(std::random_device{}()));
    std::unique_ptr<Engine> engine;
    std::vector<Rigidbody*> bodies;

    Pile() {
        btAlignedAllocSetCustom(&bulletAlloc, &bulletFree);
        registerCoreTypes();
        registerPhysicsTypes();
        std::filesystem::create_directories(dir);
        engine = std::make_unique<Engine>(EngineConfig{dir, dir, 1});
        GameObject& ground = engine->createGameObject("Floor");
        ground.setLayer(groundLayer);
        ground.transform().setPosition({20, -0.5f, 12.5f});
        ground.addComponent<BoxCollider>().setSize({60, 1, 40});
        for (int i = 0; i < 999; ++i) {
            GameObject& b = engine->createGameObject("Static");
            b.setLayer(obstacleLayer);
            b.transform().setPosition(
                {static_cast<float>(i % 40), 0.25f, static_cast<float>(i / 40)});
            b.addComponent<BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
        }
        for (int i = 0; i < 200; ++i) {
            GameObject& b = engine->createGameObject("Body");
            b.addComponent<BoxCollider>().setSize({0.3f, 0.3f, 0.3f});
            bodies.push_back(&b.addComponent<Rigidbody>());
        }
        drop();
    }
    ~Pile() {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    // Each body 4 m above the top of a static box, still.
    void drop() {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const auto n = static_cast<int>(i) * 5;
            bodies[i]->transform().setPositionAndRotation(
                {static_cast<float>(n % 40), 4.7f, static_cast<float>(n / 40)},
                Quaternion::identity);
            bodies[i]->setVelocity(Vector3::zero);
        }
    }
    int sleeping() const {
        int n = 0;
        for (const Rigidbody* rb : bodies)
            n += rb->isSleeping() ? 1 : 0;
        return n;
    }
};

// One fixed step while the 200 bodies fall (released again every 40 steps, before they land).
void PhysicsStepFalling(benchmark::State& state) {
    Pile pile;
    for (int i = 0; i < 50; ++i)
        Physics::simulate(0.02f); // the first steps of a pile build Bullet's caches
    pile.drop();
    int n = 0;
    CountedSteps counted;
    for (auto _ : state) {
        if (++n % 40 == 0) {
            state.PauseTiming();
            pile.drop();
            Physics::simulate(0.02f);
            state.ResumeTiming();
        }
        counted.step();
    }
    counted.report(state);
}
BENCHMARK(PhysicsStepFalling);

// One fixed step once the 200 bodies have landed and fallen asleep.
void PhysicsStepSettled(benchmark::State& state) {
    Pile pile;
    for (int i = 0; i < 400; ++i)
        Physics::simulate(0.02f);
    CountedSteps counted;
    for (auto _ : state)
        counted.step();
    state.counters["asleep"] = pile.sleeping();
    counted.report(state);
}
BENCHMARK(PhysicsStepSettled);

// A ray across the settled scene, against everything: how queries cost among 1200 colliders.
void PhysicsRaycastSettledPile(benchmark::State& state) {
    Pile pile;
    for (int i = 0; i < 400; ++i)
        Physics::simulate(0.02f);
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics::raycast({-1, 0.3f, 0.1f}, Vector3{1, 0, 0.6f}, 30));
}
BENCHMARK(PhysicsRaycastSettledPile);

} // namespace
