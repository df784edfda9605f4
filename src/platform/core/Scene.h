#pragma once

#include "platform/core/GameObject.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A loaded scene owns its game objects; the hierarchy lives in the transforms, the scene keeps
// the order of its root objects.
class Scene {
public:
    Scene(std::string name, std::string path, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<GameObject*>& rootObjects() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }

    // A root object by name, or a path "Root/Child/..." from a root; inactive objects too. Null
    // when nothing matches.
    GameObject* find(std::string_view path) const;
    // An object by the id it has in the scene's file (null once destroyed).
    GameObject* findById(std::string_view id) const;
    void setIds(std::map<std::string, Ref<GameObject>, std::less<>> ids) { ids_ = std::move(ids); }

    // Ownership plumbing for the engine's loaders and lifecycle; game code never calls these.
    void adopt(std::unique_ptr<GameObject> object);
    void adoptFrom(Scene& other, GameObject& object) { adopt(other.release(object)); }
    std::unique_ptr<GameObject> release(GameObject& object);
    void addRoot(GameObject& object, int index = -1);
    void removeRoot(GameObject& object);
    void setLoaded(bool loaded) { loaded_ = loaded; }

private:
    std::string name_;
    std::string path_;
    int buildIndex_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::map<std::string, Ref<GameObject>, std::less<>> ids_;
};

// Creates an object at the root of a scene without waking anything (assembly by loaders).
GameObject& createGameObjectIn(Scene& scene, std::string name);

} // namespace platform
