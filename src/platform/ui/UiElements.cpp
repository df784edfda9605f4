#include "platform/ui/UiElements.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace platform::ui {
namespace {

// What the UI walk needs of one object, gathered in one pass over its components.
struct Parts {
    const Canvas* canvas = nullptr;
    const RectTransform* rect = nullptr;
    const Image* image = nullptr;
    const Text* text = nullptr;
    bool control = false;
    // The object's switched-on canvas groups, combined.
    bool ignoresParentGroups = false;
    GroupState groups;
};

// Keeps the first component of kind T in slot; true when c is one. keepExact only recognises the
// exact registered type (a pointer comparison), keep any T.
template <class T> bool keepExact(const TypeInfo* type, const T*& slot, Component& c) {
    if (type != typeInfoSlot<T>) return false;
    if (!slot) slot = static_cast<const T*>(&c);
    return true;
}
template <class T> bool keep(const T*& slot, Component& c) {
    const T* t = componentAs<T>(c);
    if (t && !slot) slot = t;
    return t != nullptr;
}

void addGroup(Parts& p, const CanvasGroup& g) {
    if (!g.enabled()) return;
    p.ignoresParentGroups = p.ignoresParentGroups || g.ignoreParentGroups;
    p.groups.alpha *= g.alpha();
    p.groups.interactable = p.groups.interactable && g.interactable;
    p.groups.blocksRaycasts = p.groups.blocksRaycasts && g.blocksRaycasts;
}

Parts partsOf(const GameObject& go) {
    Parts p;
    go.forEachComponent([&p](Component& c) {
        // Exact matches of the usual UI types are pointer comparisons; anything else (derived
        // types, types without registration) goes through the general lookup.
        if (const TypeInfo* t = c.type()) {
            if (t == typeInfoSlot<Transform>) return;
            if (keepExact(t, p.rect, c) || keepExact(t, p.image, c) || keepExact(t, p.text, c) ||
                keepExact(t, p.canvas, c))
                return;
            if (t == typeInfoSlot<Button>) {
                p.control = true;
                return;
            }
            if (t == typeInfoSlot<CanvasGroup>)
                return addGroup(p, static_cast<const CanvasGroup&>(c));
        }
        if (const auto* g = componentAs<CanvasGroup>(c)) return addGroup(p, *g);
        if (keep(p.rect, c) || keep(p.image, c) || keep(p.text, c) || keep(p.canvas, c)) return;
        p.control = p.control || componentAs<Selectable>(c) != nullptr;
    });
    return p;
}

GroupState below(const GroupState& above, const Parts& p) {
    const GroupState base = p.ignoresParentGroups ? GroupState{} : above;
    return {base.alpha * p.groups.alpha, base.interactable && p.groups.interactable,
            base.blocksRaycasts && p.groups.blocksRaycasts};
}

class Walk {
public:
    Walk(std::vector<Element>& out, int sortingOrder) : out_(out), order_(sortingOrder) {}

    void visit(const GameObject& go, const UiSpace& above, const GroupState& groups, bool isRoot) {
        if (!go.activeSelf()) return;
        const Parts p = partsOf(go);
        if (p.canvas && !p.canvas->enabled()) return;
        const GroupState here = below(groups, p);
        const UiSpace space = isRoot ? above : spaceWithin(above, go, p.rect);
        if (space.collapsed()) return;
        const bool image = p.image && p.image->enabled();
        const bool text = p.text && p.text->enabled();
        if (image || text || p.control) {
            const bool catches =
                (image && p.image->raycastTarget) || (text && p.text->raycastTarget);
            out_.push_back({const_cast<GameObject*>(&go), space.screenRect(), space.drawScale(),
                            order_, here.alpha, here.blocksRaycasts && catches});
        }
        for (const Transform* child : go.transform().children())
            visit(child->gameObject(), space, here, false);
    }

private:
    std::vector<Element>& out_;
    int order_;
};

} // namespace

std::vector<Element> elements() {
    std::vector<Canvas*> roots = drawnRootCanvases();
    // Walking the canvases by sorting order (hierarchy order among equals) yields the draw list
    // in its final order.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    auto& registry = engine().service<CanvasRegistry>();
    std::vector<Element> out;
    out.reserve(registry.lastElementCount);
    for (const Canvas* canvas : roots) {
        const GameObject& go = canvas->gameObject();
        const Transform* parent = go.transform().parent();
        const GroupState above = parent ? groupStateOf(parent->gameObject()) : GroupState{};
        Walk(out, canvas->sortingOrder)
            .visit(go, rootCanvasSpace(canvasScaleOf(*canvas)), above, true);
    }
    registry.lastElementCount = out.size();
    return out;
}

GameObject* raycast(const std::vector<Element>& drawList, Vector2 screenPoint) {
    for (auto it = drawList.rbegin(); it != drawList.rend(); ++it)
        if (it->raycastTarget && it->rect.contains(screenPoint)) return it->object;
    return nullptr;
}

GameObject* raycast(Vector2 screenPoint) {
    return raycast(elements(), screenPoint);
}

} // namespace platform::ui
