#pragma once

#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Scene-wide searches, as gameplay code knows them. Each one walks every object of every loaded
// scene (and a find by type tries every component of each), so its cost grows with the scene:
// call it when something is set up or has changed and keep the result in a Ref, not per frame.
// Nothing found is null or an empty list, never an error.

// Calls fn for every object of the loaded scenes (in load order, then the objects kept across
// loads), each hierarchy in pre-order; fn returns true to stop.
template <class Fn> bool forEachObject(Fn&& fn);

// A name matches any active object; "Root/Child" starts at a root object. Active objects only.
// "Root/Child/..." of an object: the form findGameObject, clicks and scenario targets take.
std::string pathOf(const GameObject& go);

GameObject* findGameObject(std::string_view nameOrPath);
GameObject* findGameObjectWithTag(std::string_view tag); // first active one
std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);

namespace detail {
bool visit(Transform& t, const std::function<bool(GameObject&)>& fn);
std::vector<Scene*> scenesInFindOrder();
// forEachObject over the active objects only; an inactive object's subtree is not walked.
bool forEachActiveObject(const std::function<bool(GameObject&)>& fn);
} // namespace detail

template <class T> T* findObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    const auto match = [&](GameObject& go) {
        found = go.getComponent<T>();
        return found != nullptr;
    };
    if (includeInactive)
        forEachObject(match);
    else
        detail::forEachActiveObject(match);
    return found;
}

template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    const auto collect = [&](GameObject& go) {
        for (T* t : go.getComponents<T>())
            out.push_back(t);
        return false;
    };
    if (includeInactive)
        forEachObject(collect);
    else
        detail::forEachActiveObject(collect);
    return out;
}

template <class Fn> bool forEachObject(Fn&& fn) {
    const std::function<bool(GameObject&)> f = std::forward<Fn>(fn);
    for (Scene* s : detail::scenesInFindOrder())
        for (GameObject* root : std::vector<GameObject*>(s->rootObjects()))
            if (detail::visit(root->transform(), f)) return true;
    return false;
}

} // namespace platform
