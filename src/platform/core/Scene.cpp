#include "platform/core/Scene.h"

#include <algorithm>

namespace platform {

Scene::Scene(std::string name, std::string path, int buildIndex)
    : name_(std::move(name)), path_(std::move(path)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Children before parents, as the objects were created parents first.
    while (!objects_.empty())
        objects_.pop_back();
}

GameObject* Scene::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (GameObject* root : roots_) {
        if (root->name() != head) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* t = root->transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

GameObject* Scene::findById(std::string_view id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second.get();
}

void Scene::adopt(std::unique_ptr<GameObject> object) {
    object->setSceneOwner(this);
    objects_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::release(GameObject& object) {
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [&object](const auto& p) { return p.get() == &object; });
    if (it == objects_.end()) return nullptr;
    auto owned = std::move(*it);
    objects_.erase(it);
    return owned;
}

void Scene::addRoot(GameObject& object, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= roots_.size())
        roots_.push_back(&object);
    else
        roots_.insert(roots_.begin() + index, &object);
}

void Scene::removeRoot(GameObject& object) {
    std::erase(roots_, &object);
}

GameObject& createGameObjectIn(Scene& scene, std::string name) {
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
    GameObject& ref = *go;
    scene.adopt(std::move(go));
    scene.addRoot(ref);
    return ref;
}

} // namespace platform
