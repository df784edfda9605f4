/*
 * Creates running copies of scene objects and brings prefabs into a scene. Both routes build the
 * whole hierarchy while the engine's assembling count is raised, and call wakeStaged only after it
 * has dropped again. instantiate clones parents before children, records each source and its copy
 * in a map, then uses that map to redirect references. instantiatePrefab instead moves freshly
 * staged objects over to the target scene.
 */
#include "platform/core/AssetDatabase.h"
#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"

#include <map>

namespace platform {
namespace {

// Raises the assembling count for its lifetime. It is a count, not a flag, so scopes can nest, and
// the destructor lowers it on every way out. Copying is barred because a copy would lower the
// count a second time.
struct CloneScope {
    Engine::Internal& in;
    explicit CloneScope(Engine::Internal& i) : in(i) { ++in.assembling; }
    ~CloneScope() { --in.assembling; }
    CloneScope(const CloneScope&) = delete;
    CloneScope& operator=(const CloneScope&) = delete;
};

// Follows the base chain so inherited fields are copied too. Both objects must really be of the
// given type.
void copyFields(const TypeInfo* type, Object& dst, const Object& src) {
    for (const TypeInfo* t = type; t; t = t->base)
        for (const auto& f : t->fields)
            f.copy(dst, src);
}

void remapFields(const TypeInfo* type, Object& obj, const RemapFn& fn) {
    for (const TypeInfo* t = type; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.remap) f.remap(obj, fn);
}

// Copies one object (not its children) with its registered components.
GameObject& cloneOne(const GameObject& src, Scene& scene, std::map<const Object*, Object*>& map,
                     std::vector<GameObject*>& order) {
    GameObject& dst = createGameObjectIn(scene, src.name());
    order.push_back(&dst);
    dst.setTag(src.tag());
    dst.setLayer(src.layer());
    dst.SetActive(src.activeSelf());
    const Transform& st = src.transform();
    dst.transform().setLocalPosition(st.localPosition());
    dst.transform().setLocalRotation(st.localRotation());
    dst.transform().setLocalScale(st.localScale());
    // The object and its transform are recorded separately, as a field may refer to either one.
    map[&src] = &dst;
    map[&st] = &dst.transform();
    for (const auto& c : src.components()) {
        // The new object already has its own transform, whose values were set above.
        if (c.get() == &st) continue;
        const TypeInfo* type = c->type();
        if (!type || !type->create) {
            logWarning("Instantiate: a component of " + src.name() +
                       " has no registered type and is not copied");
            continue;
        }
        Component& copy = dst.addComponent(*type);
        // Copied references still point at the originals' targets here; instantiate redirects them
        // once every copy exists.
        copyFields(type, copy, *c);
        copy.setEnabled(c->enabled());
        map[c.get()] = &copy;
    }
    for (Transform* child : st.children()) {
        GameObject& cc = cloneOne(child->gameObject(), scene, map, order);
        cc.transform().setParent(&dst.transform(), false);
    }
    return dst;
}

} // namespace

GameObject* Engine::instantiate(const GameObject& original, Transform* parent) {
    // The copy goes to the parent's scene, else the active scene, else the persistent one.
    Scene* scene = parent ? parent->gameObject().scene() : scenes_->activeScene();
    if (!scene) scene = persistent_.get();
    std::map<const Object*, Object*> map;
    std::vector<GameObject*> order;
    GameObject* root = nullptr;
    {
        CloneScope assembling(*internal_);
        root = &cloneOne(original, *scene, map, order);
        // References into the copied hierarchy now point at the copies, as the editor does.
        const RemapFn remap = [&map](Object* o) -> Object* {
            auto it = map.find(o);
            return it == map.end() ? nullptr : it->second;
        };
        // Runs after all cloning because a field may point to an object cloned later, such as a
        // first child that refers to its sibling.
        for (GameObject* go : order)
            for (const auto& c : go->components())
                remapFields(c->type(), *c, remap);
        root->setName(original.name() + "(Clone)");
        // Attached last, so a parent inside the original does not gain a child while its children
        // are being copied.
        if (parent) root->transform().setParent(parent, false);
    }
    // The scope above must have ended: with the count still raised, components added during waking
    // would not be woken by attach.
    wakeStaged(order);
    return root;
}

GameObject* Engine::instantiatePrefab(std::string_view name, Transform* parent) {
    // The lambda limits the raised count to the staging itself.
    StagedObjects staged = [&] {
        CloneScope assembling(*internal_);
        return stagePrefab(*assets_, name);
    }();
    // Leaves before any target scene is touched, so a failed prefab adds nothing to it.
    if (!staged.ok()) {
        for (const auto& e : staged.errors)
            logError(e);
        return nullptr;
    }
    Scene* scene = parent ? parent->gameObject().scene() : scenes_->activeScene();
    if (!scene) scene = persistent_.get();
    GameObject* root = staged.roots.front();
    {
        CloneScope assembling(*internal_);
        // Each object keeps its own scene pointer, so the whole hierarchy is handed over, not just
        // the root.
        for (GameObject* go : staged.order)
            scene->adoptFrom(*staged.scene, *go);
        // Taken off the staging scene's root list first, so the root is not listed in two scenes.
        staged.scene->removeRoot(*root);
        scene->addRoot(*root);
        root->setName(root->name() + "(Clone)");
        if (parent) root->transform().setParent(parent, false);
    }
    wakeStaged(staged.order);
    return root;
}

// This and the functions below forward to the current engine, which must exist, as they do not
// check hasEngine.
GameObject& createGameObject(std::string name) {
    return engine().createGameObject(std::move(name));
}
void Destroy(Object* object, float delay) {
    engine().destroy(object, delay);
}
void DestroyImmediate(Object* object) {
    engine().destroyImmediate(object);
}
void DontDestroyOnLoad(GameObject& object) {
    engine().dontDestroyOnLoad(object);
}
GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return engine().instantiate(original, parent);
}
GameObject* InstantiatePrefab(std::string_view name, Transform* parent) {
    return engine().instantiatePrefab(name, parent);
}

} // namespace platform
