#include "platform/ui/UiElements.h"

#include "platform/core/Find.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <functional>

namespace platform::ui {
namespace {

// A graphic takes touches when it asks to; a control without a graphic stands for its own.
bool takesTouches(const GameObject& go) {
    if (const auto* i = go.getComponent<Image>(); i && i->enabled() && i->raycastTarget)
        return true;
    if (const auto* t = go.getComponent<Text>(); t && t->enabled() && t->raycastTarget) return true;
    const auto* s = go.getComponent<Selectable>();
    return s && s->enabled();
}

bool isElement(const GameObject& go) {
    const auto* i = go.getComponent<Image>();
    const auto* t = go.getComponent<Text>();
    return (i && i->enabled()) || (t && t->enabled()) || go.getComponent<Selectable>();
}

} // namespace

std::vector<Element> elements() {
    std::vector<Element> out;
    // One walk over the active subtrees, carrying the canvas, rectangle and group state down, so
    // an object costs a few component lookups whatever its depth.
    struct Above {
        const Canvas* root = nullptr;
        Rect rect = referenceFrame;
        GroupState groups;
    };
    std::function<void(Transform&, const Above&)> visit = [&](Transform& t, const Above& above) {
        GameObject& go = t.gameObject();
        if (!go.activeSelf()) return;
        Above here = above;
        const Canvas* canvas = go.getComponent<Canvas>();
        if (canvas && !canvas->enabled()) return;
        if (canvas && !here.root) here.root = canvas;
        here.groups = applyGroups(above.groups, go);
        if (here.root) {
            here.rect = rectWithin(above.rect, go, canvas && !above.root);
            if (isElement(go))
                out.push_back({&go, here.rect, here.root->sortingOrder, here.groups.alpha,
                               here.groups.blocksRaycasts && takesTouches(go)});
        }
        for (Transform* child : t.children())
            visit(*child, here);
    };
    for (Scene* s : detail::scenesInFindOrder())
        for (GameObject* r : s->rootObjects())
            visit(r->transform(), {});
    std::stable_sort(out.begin(), out.end(), [](const Element& a, const Element& b) {
        return a.sortingOrder < b.sortingOrder;
    });
    return out;
}

GameObject* raycast(Vector2 point) {
    const auto all = elements();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->raycastTarget && it->rect.contains(point)) return it->object;
    return nullptr;
}

} // namespace platform::ui
