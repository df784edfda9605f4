/*
 * Builds a GameObject around its Transform, owns its components and tells the engine when they
 * must wake or switch off. The Transform is created first and stays at the front of components_;
 * later components come in through attach. Waking is held back while the engine's assembling count
 * is above zero, so a half-built hierarchy does not start running.
 */
#include "platform/core/GameObject.h"

#include "platform/core/EngineInternal.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"

#include <algorithm>

namespace platform {

bool detail::registeredIsA(const TypeInfo& type, const TypeInfo& base) {
    return type.isA(base);
}

GameObject::GameObject(std::string name, Scene& scene) : scene_(&scene) {
    setName(std::move(name));
    auto t = std::unique_ptr<Transform>(new Transform());
    transform_ = t.get();
    ComponentAccess::setOwner(*t, this, typeInfoSlot<Transform>, 0);
    // The transform bypasses attach and its wake step, so it is marked as awoken here.
    ComponentAccess::awoken(*t) = true;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go in reverse order so the transform, which others may read, goes last.
    while (!components_.empty())
        components_.pop_back();
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    // Under an inactive parent the object's effective state does not change, so only the flag is
    // stored.
    const bool parentActive =
        !transform_->parent() || transform_->parent()->gameObject().activeInHierarchy();
    activeSelf_ = value; // first, so that OnDisable already reads the object as inactive
    // Deactivation ignores the assembling count; only activation waits for it.
    if (!value && parentActive && hasEngine()) engine().internal().deactivateTree(*transform_);
    if (value && parentActive && hasEngine() && engine().internal().assembling == 0)
        engine().internal().activateTree(*transform_);
}

Component& GameObject::addComponent(const TypeInfo& type) {
    auto c = type.create();
    Component& ref = *c;
    attach(std::move(c), &type, type.frameHooks);
    return ref;
}

void GameObject::attach(std::unique_ptr<Component> c, const TypeInfo* type, std::uint8_t hooks) {
    Component& ref = *c;
    // A null type means the caller had no registered type at hand, so it is looked up from the
    // component itself.
    if (!type) type = types::of(ref);
    ComponentAccess::setOwner(ref, this, type, hooks);
    // Owned and listed before waking, so its Awake can already find it on the object. ref stays
    // valid if Awake adds components, because the vector moves pointers, not components.
    components_.push_back(std::move(c));
    if (hasEngine() && engine().internal().assembling == 0 && activeInHierarchy())
        engine().internal().wakeComponent(ref);
}

void GameObject::removeComponent(Component& c) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&c](const auto& p) { return p.get() == &c; });
    // Erasing destroys the component at once, so c must not be used afterwards. One that is not on
    // this object is ignored.
    if (it != components_.end()) components_.erase(it);
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (!c->destroying_ && c->type() && c->type()->isA(type)) return c.get();
    return nullptr;
}

} // namespace platform
