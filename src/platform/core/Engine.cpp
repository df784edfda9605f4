#include "platform/core/Engine.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/EngineInternal.h"
#include "platform/core/Files.h"
#include "platform/core/Find.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace platform {
namespace {

Engine* g_engine = nullptr;

constexpr int hookIndex(FrameHook hook) {
    switch (hook) {
    case HookUpdate:
        return 0;
    case HookFixedUpdate:
        return 1;
    case HookLateUpdate:
        return 2;
    case HookOnGUI:
        return 3;
    }
    return 0;
}

} // namespace

Engine& engine() {
    if (!g_engine) throw std::logic_error("no engine: construct platform::Engine first");
    return *g_engine;
}

bool hasEngine() {
    return g_engine != nullptr;
}

Engine::Engine(EngineConfig config)
    : dataDir_(resolveDataDir(config.dataDir)), random_(config.seed),
      internal_(std::make_unique<Internal>(*this)) {
    if (g_engine) throw std::logic_error("only one platform::Engine may exist at a time");
    g_engine = this;
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    settings_ = std::make_unique<Settings>(dataDir_ / "settings.json");
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", "", -1);
    assets_ = std::make_unique<AssetDatabase>(config.assetsDir);
    scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
    // Scenes first, while the scene list still answers lookups from OnDisable and OnDestroy.
    scenes_->unloadAll();
    for (GameObject* root : std::vector<GameObject*>(persistent_->rootObjects()))
        internal_->destroyNow(*root);
    scenes_.reset();
    for (auto& t : internal_->tasks)
        internal_->stopTask(*t);
    internal_->dropFinishedTasks();
    persistent_.reset();
    while (!services_.empty()) {
        // Newest first: later ones may use earlier. One being destroyed is no longer found.
        bySlot_[services_.back().slot] = nullptr;
        services_.pop_back();
    }
    g_engine = nullptr;
}

std::size_t Engine::nextServiceSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

int Engine::addSystem(FramePhase phase, std::function<void()> fn) {
    const int id = internal_->nextSystemId++;
    internal_->systems.push_back({id, phase, std::move(fn)});
    return id;
}

void Engine::removeSystem(int id) {
    std::erase_if(internal_->systems, [id](const Internal::System& s) { return s.id == id; });
}

void Engine::run(int frames, float dt) {
    for (int i = 0; i < frames && !quitRequested_; ++i)
        step(dt);
}

void Engine::step(float dt) {
    Internal& in = *internal_;
    TimeState& t = time_;
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    const float scaled = std::min(dt, t.maximumDeltaTime) * t.timeScale;
    t.frameDeltaTime = scaled;
    t.deltaTime = scaled;
    t.time += scaled;
    ++t.frameCount;

    in.runSystems(FramePhase::Input);

    // Fixed steps: as many as the scaled time owes, bounded so a long frame cannot spiral.
    in.fixedAccumulator += scaled;
    const int maxSteps =
        std::max(1, static_cast<int>(std::ceil(t.maximumDeltaTime / t.fixedDeltaTime)));
    for (int i = 0; i < maxSteps && in.fixedAccumulator >= t.fixedDeltaTime * (1 - 1e-6); ++i) {
        in.fixedAccumulator -= t.fixedDeltaTime;
        t.inFixedTimeStep = true;
        t.deltaTime = t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        runFrameHook(HookFixedUpdate);
        in.runSystems(FramePhase::PhysicsStep);
        in.runSystems(FramePhase::AfterPhysics);
        t.inFixedTimeStep = false;
        t.deltaTime = scaled;
    }
    if (in.fixedAccumulator > t.fixedDeltaTime) in.fixedAccumulator = 0;

    runFrameHook(HookUpdate);

    in.runTasks(false);
    in.runInvocations();

    in.runSystems(FramePhase::Timeline);
    in.runSystems(FramePhase::Animation);
    runFrameHook(HookLateUpdate);
    in.runSystems(FramePhase::LateSystems);
    in.runSystems(FramePhase::Render);
    runFrameHook(HookOnGUI);

    endOfFrame();
}

void Engine::runPendingStarts() {
    Internal& in = *internal_;
    while (!in.pendingStarts.empty()) {
        auto batch = std::move(in.pendingStarts);
        in.pendingStarts.clear();
        for (const auto& ref : batch) {
            Component* c = ref.get();
            if (!c || ComponentAccess::started(*c) || !c->isActiveAndEnabled()) continue;
            ComponentAccess::started(*c) = true;
            guardedCall(*c, [c] { c->Start(); });
        }
    }
}

void Engine::runFrameHook(FrameHook hook) {
    // Whatever was enabled since the last pass (by a task, a delayed call, a system or an earlier
    // hook) gets its Start before any of its hooks.
    runPendingStarts();
    Internal& in = *internal_;
    auto& list = in.hookLists[hookIndex(hook)];
    const std::size_t n = list.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        if (!c) continue;
        guardedCall(*c, [c, hook] {
            switch (hook) {
            case HookUpdate:
                c->Update();
                break;
            case HookFixedUpdate:
                c->FixedUpdate();
                break;
            case HookLateUpdate:
                c->LateUpdate();
                break;
            case HookOnGUI:
                c->OnGUI();
                break;
            }
        });
    }
    in.compactHookLists();
}

void Engine::endOfFrame() {
    Internal& in = *internal_;
    for (auto it = in.delayedDestroys.begin(); it != in.delayedDestroys.end();) {
        if (it->at <= time_.time) {
            in.pendingDestroys.push_back(it->object);
            it = in.delayedDestroys.erase(it);
        } else {
            ++it;
        }
    }
    while (!in.pendingDestroys.empty()) {
        auto batch = std::move(in.pendingDestroys);
        in.pendingDestroys.clear();
        for (const auto& ref : batch)
            if (Object* o = ref.get()) in.destroyNow(*o);
    }
    scenes_->processPending();
    in.runTasks(true);
    in.runSystems(FramePhase::EndOfFrame);
    settings_->endFrame(); // this frame's changed settings go to the writer thread
    in.dropFinishedTasks();
    in.compactHookLists();
}

GameObject& Engine::createGameObject(std::string name) {
    Scene* scene = scenes_->activeScene();
    GameObject& go = createGameObjectIn(scene ? *scene : *persistent_, std::move(name));
    return go;
}

void Engine::destroy(Object* object, float delay) {
    if (!object) return;
    if (delay > 0)
        internal_->delayedDestroys.push_back({Ref<Object>(object), time_.time + delay});
    else
        internal_->pendingDestroys.emplace_back(object);
}

void Engine::destroyImmediate(Object* object) {
    if (object) internal_->destroyNow(*object);
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    Transform* root = object.transform().root();
    GameObject& top = root->gameObject();
    if (top.scene() == persistent_.get()) return;
    Scene* from = top.scene();
    std::vector<Transform*> stack{root};
    std::vector<std::unique_ptr<GameObject>> moved;
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        moved.push_back(from->release(t->gameObject()));
        for (Transform* c : t->children())
            stack.push_back(c);
    }
    from->removeRoot(top);
    for (auto& m : moved)
        persistent_->adopt(std::move(m));
    persistent_->addRoot(top);
}

namespace {
std::vector<Component*> activeComponents() {
    std::vector<Component*> out;
    forEachObject([&](GameObject& go) {
        for (const auto& c : go.components())
            if (c->isActiveAndEnabled()) out.push_back(c.get());
        return false;
    });
    return out;
}
} // namespace

void Engine::broadcastApplicationFocus(bool focus) {
    if (!focus) settings_->flush(); // an app in the background may be killed without notice
    for (auto* c : activeComponents())
        guardedCall(*c, [c, focus] { c->OnApplicationFocus(focus); });
}

void Engine::broadcastApplicationPause(bool paused) {
    if (paused) settings_->flush();
    for (auto* c : activeComponents())
        guardedCall(*c, [c, paused] { c->OnApplicationPause(paused); });
}

void reportHookFailure(const Component& c, const char* what) {
    logError(std::string("Exception in ") + c.gameObject().name() + ": " + what);
}

// ----- frame lists -----

void Engine::Internal::addToHookLists(Component& c) {
    auto& slots = ComponentAccess::slots(c);
    const std::uint8_t hooks = ComponentAccess::hooks(c);
    for (int i = 0; i < 4; ++i) {
        if (!(hooks & (1 << i)) || slots[i] >= 0) continue;
        slots[i] = static_cast<int>(hookLists[i].items.size());
        hookLists[i].items.push_back(&c);
    }
}

void Engine::Internal::removeFromHookLists(Component& c) {
    auto& slots = ComponentAccess::slots(c);
    for (int i = 0; i < 4; ++i) {
        if (slots[i] < 0) continue;
        hookLists[i].items[static_cast<std::size_t>(slots[i])] = nullptr;
        hookLists[i].dirty = true;
        slots[i] = -1;
    }
}

void Engine::Internal::compactHookLists() {
    for (int i = 0; i < 4; ++i) {
        auto& list = hookLists[i];
        if (!list.dirty) continue;
        std::size_t w = 0;
        for (Component* c : list.items) {
            if (!c) continue;
            ComponentAccess::slots(*c)[i] = static_cast<int>(w);
            list.items[w++] = c;
        }
        list.items.resize(w);
        list.dirty = false;
    }
}

void Engine::Internal::runSystems(FramePhase phase) {
    const std::size_t n = systems.size();
    for (std::size_t i = 0; i < n && i < systems.size(); ++i)
        if (systems[i].phase == phase) {
            auto fn = systems[i].fn; // the system may remove itself
            fn();
        }
}

} // namespace platform
