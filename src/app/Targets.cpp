#include "app/Targets.h"

#include "platform/core/Find.h"

namespace app {

using namespace platform;

GameObject* findTarget(std::string_view target) {
    if (target.rfind("tag:", 0) == 0) return findGameObjectWithTag(target.substr(4));
    for (Scene* s : detail::scenesInFindOrder())
        if (GameObject* go = s->find(target)) return go;
    return nullptr;
}

Object* partOf(GameObject& go, const TypeInfo& type) {
    if (type.name == "GameObject") return &go;
    if (type.name == "Transform") return &go.transform();
    return go.getComponent(type);
}

Object* resolve(std::string_view target, std::string_view typeName, std::string& error) {
    const TypeInfo* type = types::find(typeName);
    if (!type) {
        error = "unknown type \"" + std::string(typeName) + "\"";
        return nullptr;
    }
    if (!target.empty()) {
        GameObject* go = findTarget(target);
        if (!go) {
            error = "no object " + std::string(target);
            return nullptr;
        }
        Object* part = partOf(*go, *type);
        if (!part) error = std::string(target) + " has no " + type->name;
        return part;
    }
    Object* found = nullptr;
    forEachObject([&](GameObject& go) {
        if (!go.activeInHierarchy()) return false;
        found = partOf(go, *type);
        return found != nullptr;
    });
    if (!found) error = "no active " + type->name;
    return found;
}

} // namespace app
