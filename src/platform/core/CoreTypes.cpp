#include "platform/core/CoreTypes.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeBuilder.h"

namespace platform {

void registerCoreTypes() {
    registerType<GameObject>("GameObject")
        .method("SetActive", &GameObject::SetActive)
        .property("activeSelf", [](const GameObject& g) { return g.activeSelf(); })
        .property("activeInHierarchy", [](const GameObject& g) { return g.activeInHierarchy(); })
        .property("name", [](const GameObject& g) { return g.name(); })
        .property("tag", [](const GameObject& g) { return g.tag(); })
        .property("layer", [](const GameObject& g) { return g.layer(); });

    registerType<Component>("Component")
        .method("enabled", &Component::setEnabled)
        .property("enabled", [](const Component& c) { return c.enabled(); })
        .property("gameObject", [](const Component& c) { return Ref<GameObject>(&c.gameObject()); })
        .property("transform", [](const Component& c) { return Ref<Transform>(&c.transform()); });

    // The setters share the names of the values they set, as "enabled" does, so that scene
    // events can move things with a vector argument.
    registerType<Transform, Component>("Transform")
        .method("position", &Transform::setPosition)
        .method("localPosition", &Transform::setLocalPosition)
        .method("localScale", &Transform::setLocalScale)
        .method("eulerAngles", &Transform::setEulerAngles)
        .method("localEulerAngles", &Transform::setLocalEulerAngles)
        .property("position", [](const Transform& t) { return t.position(); })
        .property("localPosition", [](const Transform& t) { return t.localPosition(); })
        .property("rotation", [](const Transform& t) { return t.rotation(); })
        .property("localRotation", [](const Transform& t) { return t.localRotation(); })
        .property("eulerAngles", [](const Transform& t) { return t.eulerAngles(); })
        .property("localScale", [](const Transform& t) { return t.localScale(); })
        .property("forward", [](const Transform& t) { return t.forward(); })
        .property("parent", [](const Transform& t) { return Ref<Transform>(t.parent()); })
        .property("childCount", [](const Transform& t) { return t.childCount(); });
}

} // namespace platform
