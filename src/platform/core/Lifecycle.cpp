#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <algorithm>

namespace platform {

using In = Engine::Internal;

void In::wakeComponent(Component& c) {
    GameObject& go = c.gameObject();
    if (!ComponentAccess::awoken(c)) {
        ComponentAccess::awoken(c) = true;
        guardedCall(c, [&c] { c.Awake(); });
    }
    if (c.enabled() && !ComponentAccess::enabledCalled(c) && go.activeInHierarchy() &&
        !ComponentAccess::destroying(c))
        enableComponent(c);
}

void In::enableComponent(Component& c) {
    ComponentAccess::enabledCalled(c) = true;
    addToHookLists(c);
    if (!ComponentAccess::started(c)) pendingStarts.emplace_back(&c);
    guardedCall(c, [&c] { c.OnEnable(); });
}

void In::disableComponent(Component& c) {
    if (!ComponentAccess::enabledCalled(c)) return;
    ComponentAccess::enabledCalled(c) = false;
    removeFromHookLists(c);
    guardedCall(c, [&c] { c.OnDisable(); });
}

void In::wakeObject(GameObject& go) {
    // Components added by an Awake are woken by their own attach, so index-walk the live list.
    for (std::size_t i = 0; i < go.components().size(); ++i) {
        if (!go.activeInHierarchy()) return;
        wakeComponent(*go.components()[i]);
    }
}

void In::activateTree(Transform& t) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    wakeObject(go);
    for (Transform* child : std::vector<Transform*>(t.children()))
        activateTree(*child);
}

void In::deactivateTree(Transform& t) {
    GameObject& go = t.gameObject();
    // Children first: a parent's OnDisable may rely on its children being switched off already.
    for (Transform* child : std::vector<Transform*>(t.children()))
        if (child->gameObject().activeSelf()) deactivateTree(*child);
    stopTasksOfObject(go);
    for (std::size_t i = 0; i < go.components().size(); ++i)
        disableComponent(*go.components()[i]);
}

void In::destroyNow(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        if (go->destroying()) return;
        destroyObjectTree(*go);
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        if (dynamic_cast<Transform*>(c)) {
            logError("Destroying the transform component is not allowed; destroy the game object.");
            return;
        }
        destroyComponent(*c);
    } else {
        // Assets belong to whoever holds them and are freed with the last holder.
        logWarning("Destroy: " + object.name() +
                   " is an asset, not a scene object; nothing is destroyed");
    }
}

void In::destroyComponent(Component& c) {
    if (ComponentAccess::destroying(c)) return;
    ComponentAccess::destroying(c) = true;
    disableComponent(c);
    stopTasksOf(c);
    std::erase_if(invocations, [&c](const Invocation& i) { return i.target.get() == &c; });
    if (ComponentAccess::awoken(c)) guardedCall(c, [&c] { c.OnDestroy(); });
    c.gameObject().removeComponent(c);
}

void In::destroyObjectTree(GameObject& go) {
    // Every object of the tree leaves the frame first, then each is told it is destroyed, then
    // the whole tree is freed.
    std::vector<GameObject*> tree;
    std::vector<Transform*> stack{&go.transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        tree.push_back(&t->gameObject());
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it)
            stack.push_back(*it);
    }
    for (GameObject* g : tree)
        g->markDestroying();
    if (go.activeInHierarchy()) deactivateTree(go.transform());
    for (GameObject* g : tree) {
        stopTasksOfObject(*g);
        for (const auto& c : g->components()) {
            ComponentAccess::destroying(*c) = true;
            removeFromHookLists(*c);
            Component* raw = c.get();
            std::erase_if(invocations,
                          [raw](const Invocation& i) { return i.target.get() == raw; });
        }
    }
    for (GameObject* g : tree)
        for (std::size_t i = 0; i < g->components().size(); ++i) {
            Component& c = *g->components()[i];
            if (ComponentAccess::awoken(c)) guardedCall(c, [&c] { c.OnDestroy(); });
        }
    go.transform().detachFromParent();
    Scene* scene = go.scene();
    if (scene) scene->removeRoot(go);
    // Free children before parents so no transform outlives the one it points at.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* g = *it;
        if (g->scene()) {
            auto owned = g->scene()->release(*g);
            owned.reset();
        }
    }
}

} // namespace platform
