#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

class Scene;

namespace detail {
// Whether the registered type, or one of its registered bases, is `base`.
bool registeredIsA(const TypeInfo& type, const TypeInfo& base);
} // namespace detail

// The component as a T, or null. A registered T is recognised by the component's registered type
// and its bases (a pointer comparison for an exact match), so failed lookups cost no
// dynamic_cast; this relies on every registered type naming its nearest registered base, which
// registerType checks. Types never registered fall back to dynamic_cast.
template <class T> T* componentAs(Component& c) {
    const TypeInfo* want = typeInfoSlot<T>;
    const TypeInfo* have = c.type();
    if constexpr (std::is_base_of_v<Component, T>) {
        if (want && have)
            return have == want || detail::registeredIsA(*have, *want) ? static_cast<T*>(&c)
                                                                       : nullptr;
    }
    return dynamic_cast<T*>(&c);
}

class GameObject final : public Object {
public:
    ~GameObject() override;

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    // Adds a component; on an active object it is woken (Awake, OnEnable) at once, unless the
    // object is still being assembled by a load or an instantiation.
    template <class T, class... Args> T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c), typeInfoSlot<T>, frameHooksOf<T>());
        return ref;
    }
    Component& addComponent(const TypeInfo& type);

    // Both compare registered types (see componentAs) and skip components being destroyed.
    template <class T> T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = componentAs<T>(*c); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = componentAs<T>(*c); t && !c->destroying_) out.push_back(t);
        return out;
    }
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    Component* getComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Calls fn(Component&) for each component not being destroyed, in order: one pass for
    // callers that sort an object's components by kind.
    template <class Fn> void forEachComponent(Fn&& fn) const {
        for (const auto& c : components_)
            if (!c->destroying_) fn(*c);
    }

    // Lifecycle plumbing for the engine; game code never calls these.
    void removeComponent(Component& c);
    bool destroying() const { return destroying_; }
    void markDestroying() { destroying_ = true; }
    void setSceneOwner(Scene* scene) { scene_ = scene; }

private:
    friend class Engine;
    friend class Scene;
    friend class Component;
    friend class Transform;
    friend GameObject& createGameObjectIn(Scene&, std::string);
    GameObject(std::string name, Scene& scene);

    void attach(std::unique_ptr<Component> c, const TypeInfo* type, std::uint8_t hooks);

    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;
};

template <class T> T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (auto* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : getComponents<T>())
        out.push_back(t);
    for (Transform* child : transform_->children())
        for (T* t : child->gameObject().getComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    return out;
}

template <class T> T* GameObject::getComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

} // namespace platform
