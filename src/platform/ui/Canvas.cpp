#include "platform/ui/Canvas.h"

#include "platform/core/GameObject.h"

namespace platform {

Canvas* rootCanvasOf(const GameObject& go) {
    Canvas* root = nullptr;
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<Canvas>()) root = c;
    return root;
}

Canvas* disabledCanvasOf(const GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        for (Canvas* c : t->gameObject().getComponents<Canvas>())
            if (!c->enabled()) return c;
    return nullptr;
}

} // namespace platform
