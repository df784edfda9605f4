#pragma once

// Lifecycle plumbing shared by the core's own files; not part of the engine's public surface.

#include "platform/core/Engine.h"

#include <array>
#include <string>
#include <vector>

namespace platform {

struct ComponentAccess;

struct Engine::Internal {
    explicit Internal(Engine& e) : engine(e) {}
    Engine& engine;

    // While positive, new components are attached without being woken (loads, instantiation).
    int assembling = 0;

    struct HookList {
        std::vector<Component*> items;
        bool dirty = false;
    };
    std::array<HookList, 4> hookLists;
    std::vector<Ref<Component>> pendingStarts;

    struct DelayedDestroy {
        Ref<Object> object;
        double at;
    };
    std::vector<Ref<Object>> pendingDestroys;
    std::vector<DelayedDestroy> delayedDestroys;

    std::vector<std::unique_ptr<TaskState>> tasks;
    std::uint64_t nextTaskId = 1;

    struct Invocation {
        Ref<Component> target;
        std::string method;
        double due;
        std::uint64_t seq;
    };
    std::vector<Invocation> invocations;
    std::uint64_t nextInvocation = 1;

    struct System {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<System> systems;
    int nextSystemId = 1;
    double fixedAccumulator = 0;

    // Lifecycle.
    void wakeObject(GameObject& go);
    void wakeComponent(Component& c);
    void activateTree(Transform& t);
    void deactivateTree(Transform& t);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void destroyNow(Object& object);
    void destroyObjectTree(GameObject& go);
    void destroyComponent(Component& c);

    // Frame lists.
    void addToHookLists(Component& c);
    void removeFromHookLists(Component& c);
    void compactHookLists();

    // Tasks and delayed calls.
    Coroutine startTask(Component& owner, Task task);
    void resume(TaskState& state);
    void stopTask(TaskState& state);
    void stopTasksOf(const Component& owner);
    void stopTasksOfObject(const GameObject& go);
    void runTasks(bool endOfFrame);
    void runInvocations();
    void dropFinishedTasks();

    void runSystems(FramePhase phase);
};

// Calls a lifecycle hook; an exception thrown by game code is logged and ends only that call.
template <class Fn> void guardedCall(Component& c, Fn&& fn);

void reportHookFailure(const Component& c, const char* what);

template <class Fn> void guardedCall(Component& c, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        reportHookFailure(c, e.what());
    } catch (...) {
        reportHookFailure(c, "unknown exception");
    }
}

// Access to a component's private lifecycle state for the core's files.
struct ComponentAccess {
    static bool& awoken(Component& c) { return c.awoken_; }
    static bool& started(Component& c) { return c.started_; }
    static bool& enabledCalled(Component& c) { return c.enabledCalled_; }
    static bool& destroying(Component& c) { return c.destroying_; }
    static std::uint8_t hooks(const Component& c) { return c.hooks_; }
    static std::array<int, 4>& slots(Component& c) { return c.hookSlots_; }
    static void setOwner(Component& c, GameObject* go, const TypeInfo* type, std::uint8_t hooks) {
        c.gameObject_ = go;
        c.type_ = type;
        c.hooks_ = hooks;
    }
};

} // namespace platform
