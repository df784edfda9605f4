#pragma once

// The engine instance: the frame loop and its order, the systems that hook into it, object
// creation and destruction, services and settings. Game and kit code include it.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/core/Task.h"
#include "platform/core/Time.h"
#include "platform/math/Random.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class SceneManager;
class AssetDatabase;

// Where the engine's systems (physics, animation, camera, rendering ...) hook into the frame;
// the numbers are the steps of the frame order written above Engine::step().
enum class FramePhase {
    Input,        // 2. devices and scenarios feed the virtual axes and buttons
    PhysicsStep,  // 3. once per fixed step, after FixedUpdate: the physics step and its callbacks
    AfterPhysics, // 3. once per fixed step, after every PhysicsStep system (camera brains)
    Timeline,     // 6. before animation: timelines evaluate their tracks
    Animation,    // 6. animators advance, state behaviours, events, root motion, IK
    LateSystems,  // 7. after LateUpdate: camera brains
    Render,       // 8. before OnGUI
    EndOfFrame,   // 9. after destroys, scene-load completion and end-of-frame waits
};

struct EngineConfig {
    std::filesystem::path assetsDir = "assets";
    std::filesystem::path dataDir; // empty: $XDG_DATA_HOME/quillmoor
    std::uint64_t seed = 0;
};

// The engine instance: one per process at a time. Construct it first; engine() reaches it.
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // One frame of dt unscaled seconds (dt >= 0). The frame order, pinned by
    // tests/platform/core/FrameOrderTest.cpp:
    //  1. clocks: dt clamped to maximumDeltaTime, times timeScale, is the scaled step
    //  2. Input systems (devices, the scenario player)
    //  3. each fixed step the scaled time owes (at most enough to cover maximumDeltaTime):
    //     pending Starts, FixedUpdate, PhysicsStep systems (physics step, trigger callbacks),
    //     AfterPhysics systems (camera brains on the physics step)
    //  4. pending Starts, Update
    //  5. tasks whose wait is over (next frame, scaled seconds, condition, operation), then
    //     the delayed calls that are due, earliest first
    //  6. Timeline systems, then Animation systems (animators, state behaviours, animation
    //     events, OnAnimatorMove, IK)
    //  7. pending Starts, LateUpdate, then LateSystems (camera brains after animation)
    //  8. Render systems, then pending Starts, OnGUI
    //  9. end of frame: due and pending destroys, scene-load completion, tasks waiting for the
    //     end of the frame, EndOfFrame systems
    // "Pending Starts" is Start for every component enabled since the last such point, so a
    // component never gets a frame hook before its Start. A hook pass calls the components that
    // were in its list when it began, in the order they were enabled; one enabled during the
    // pass is first called in the next pass. Systems of a phase run in the order they were added.
    void step(float dt);
    void run(int frames, float dt);

    TimeState& time() { return time_; }
    Settings& settings() { return *settings_; }
    Random& random() { return random_; }
    SceneManager& scenes() { return *scenes_; }
    AssetDatabase& assets() { return *assets_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // A per-engine service of a kit (the physics world, the UI input router ...), created on
    // first use with the engine as its argument and destroyed after every scene. A lookup is an
    // index into an array (each service type numbers itself once per process).
    template <class T> T& service() {
        if (T* found = findService<T>()) return *found;
        const std::size_t slot = serviceSlot<T>();
        auto object = std::make_shared<T>(*this);
        T& ref = *object;
        services_.push_back({slot, std::move(object)});
        if (bySlot_.size() <= slot) bySlot_.resize(slot + 1, nullptr);
        bySlot_[slot] = &ref;
        return ref;
    }
    template <class T> T* findService() {
        const std::size_t slot = serviceSlot<T>();
        return slot < bySlot_.size() ? static_cast<T*>(bySlot_[slot]) : nullptr;
    }

    // Systems register per-phase work; returns an id for removeSystem.
    int addSystem(FramePhase phase, std::function<void()> fn);
    void removeSystem(int id);

    // Game objects, lifecycle.
    GameObject& createGameObject(std::string name);
    void destroy(Object* object, float delay = 0);
    void destroyImmediate(Object* object);
    void dontDestroyOnLoad(GameObject& object);
    Scene& persistentScene() { return *persistent_; }
    GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
    // Builds a copy of the prefab assets/prefabs/<name>.prefab.json; null (errors logged) if it
    // cannot be read.
    GameObject* instantiatePrefab(std::string_view name, Transform* parent = nullptr);

    // Quitting (from game code or a scenario) ends run() after the current frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    void broadcastApplicationFocus(bool focus);
    void broadcastApplicationPause(bool paused);

    // Lifecycle plumbing used by objects, components, scenes and loaders.
    struct Internal;
    Internal& internal() { return *internal_; }

private:
    void runPendingStarts();
    void runFrameHook(FrameHook hook);
    void endOfFrame();

    TimeState time_;
    std::filesystem::path dataDir_;
    std::unique_ptr<Settings> settings_;
    Random random_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<AssetDatabase> assets_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Internal> internal_;
    bool quitRequested_ = false;
    static std::size_t nextServiceSlot();
    template <class T> static std::size_t serviceSlot() {
        static const std::size_t slot = nextServiceSlot();
        return slot;
    }
    struct ServiceSlot {
        std::size_t slot;
        std::shared_ptr<void> object;
    };
    std::vector<ServiceSlot> services_; // in creation order, which owns them
    std::vector<void*> bySlot_;         // the live service of each slot, or null
};

Engine& engine();
bool hasEngine();

// Shorthands with the names gameplay code is used to.
GameObject& createGameObject(std::string name);
void Destroy(Object* object, float delay = 0);
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(GameObject& object);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* InstantiatePrefab(std::string_view name, Transform* parent = nullptr);

} // namespace platform
