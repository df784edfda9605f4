/*
 * Answers two lookups afresh on each call and keeps no state: a scan of the loaded scenes, and a
 * walk down the first children of a clone found by name.
 */
#include "ads/InhouseObjects.h"

#include "ads/AdFlags.h"
#include "platform/core/Find.h"
#include "platform/core/SceneManager.h"

namespace inhouse {

bool firstSceneLoaded() {
    for (const auto& s : platform::engine().scenes().loaded())
        if (s->buildIndex() == 0) return true;
    return false;
}

platform::GameObject* bigElement() {
    platform::GameObject* go = platform::findGameObject(adflags::kBigClone);
    // A missing clone or level leaves go null, which ends the walk early.
    for (int depth = 0; go && depth < 3; ++depth) {
        platform::Transform* child = go->transform().getChild(0);
        go = child ? &child->gameObject() : nullptr;
    }
    return go;
}

} // namespace inhouse
