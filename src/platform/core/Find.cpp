/*
 * Finds objects in the loaded scenes by name, path or tag, and builds the path of an object.
 * Searches go through the scenes in one shared order, with the persistent scene last. A plain name
 * is tested on every object until one matches, a path is left to each scene's own find, and tags
 * use the walk that skips inactive subtrees. Callbacks return true to end a walk, and that true is
 * passed up to the caller.
 */
#include "platform/core/Find.h"

namespace platform::detail {

bool visit(Transform& t, const std::function<bool(GameObject&)>& fn) {
    // Pre-order over one stack instead of a copy of each child list: a node's children are still
    // taken as they stand once fn has seen the node, so fn may change the hierarchy as before.
    std::vector<Transform*> pending{&t};
    while (!pending.empty()) {
        Transform* next = pending.back();
        pending.pop_back();
        if (fn(next->gameObject())) return true;
        const std::vector<Transform*>& children = next->children();
        // Pushed in reverse so the first child is on top: for children A and B, A is popped next
        // and its whole subtree is done before B.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return false;
}

std::vector<Scene*> scenesInFindOrder() {
    std::vector<Scene*> out;
    for (const auto& s : engine().scenes().loaded())
        out.push_back(s.get());
    out.push_back(&engine().persistentScene());
    return out;
}

bool forEachActiveObject(const std::function<bool(GameObject&)>& fn) {
    // Shared by all scenes to reuse its storage; the inner loop empties it before the next scene's
    // roots go in.
    std::vector<Transform*> pending;
    for (Scene* s : scenesInFindOrder()) {
        const std::vector<GameObject*> roots = s->rootObjects();
        for (auto root = roots.rbegin(); root != roots.rend(); ++root)
            pending.push_back(&(*root)->transform());
        // Pre-order, as visit; a switched-off object hides its whole subtree.
        while (!pending.empty()) {
            Transform* next = pending.back();
            pending.pop_back();
            // activeSelf is enough here, since a node is only pushed once its ancestors have
            // passed this same test.
            if (!next->gameObject().activeSelf()) continue;
            if (fn(next->gameObject())) return true;
            const std::vector<Transform*>& children = next->children();
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
    }
    return false;
}

} // namespace platform::detail

namespace platform {

std::string pathOf(const GameObject& go) {
    std::string path = go.name();
    // Climbs to the root, putting each name in front: "Lamp", then "Room/Lamp", then
    // "House/Room/Lamp".
    for (const Transform* t = go.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

GameObject* findGameObject(std::string_view nameOrPath) {
    const bool rooted = !nameOrPath.empty() && nameOrPath[0] == '/';
    if (rooted) nameOrPath.remove_prefix(1);
    if (nameOrPath.find('/') != std::string_view::npos) {
        // If a scene's match is inactive, the search moves on to the next scene rather than giving
        // up.
        for (Scene* s : detail::scenesInFindOrder())
            if (GameObject* go = s->find(nameOrPath); go && go->activeInHierarchy()) return go;
        return nullptr;
    }
    GameObject* found = nullptr;
    forEachObject([&](GameObject& go) {
        // forEachObject also visits inactive objects, so the activity of the whole parent chain is
        // checked here.
        if (go.activeInHierarchy() && go.name() == nameOrPath) found = &go;
        return found != nullptr;
    });
    return found;
}

GameObject* findGameObjectWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    detail::forEachActiveObject([&](GameObject& go) {
        if (go.compareTag(tag)) found = &go;
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    detail::forEachActiveObject([&](GameObject& go) {
        if (go.compareTag(tag)) out.push_back(&go);
        // Never stops early, so the list holds every match in walk order.
        return false;
    });
    return out;
}

} // namespace platform
