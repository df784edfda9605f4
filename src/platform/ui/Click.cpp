#include "platform/ui/Click.h"

#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"
#include "platform/math/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiElements.h"

#include <algorithm>

namespace platform::ui {
namespace {

// An active match wins over an inactive one, so a switched-off copy never shadows a live one.
GameObject* findByPath(std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    GameObject* inactive = nullptr;
    for (Scene* s : detail::scenesInFindOrder())
        if (GameObject* go = s->find(path)) {
            if (go->activeInHierarchy()) return go;
            if (!inactive) inactive = go;
        }
    return inactive;
}

std::string kindOf(const Selectable& c) {
    return c.type() ? c.type()->name : "control";
}

ClickResult refuse(std::string_view what, std::string reason) {
    logWarning(std::string(what) + " refused: " + reason);
    return {false, std::move(reason)};
}

bool isWithin(const GameObject& go, const GameObject& root) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

// Whether a touch at the centre of the object's visible rectangle lands on it (or on a child of
// it); otherwise what stops it.
std::string reachOf(const GameObject& go) {
    const std::vector<Element> drawList = elements();
    const auto own = std::find_if(drawList.begin(), drawList.end(),
                                  [&go](const Element& e) { return e.object == &go; });
    if (own == drawList.end()) return "it is scaled to zero";
    const Rect r = own->rect;
    if (!(r.width > 0 && r.height > 0)) return "it has zero size at " + FieldCodec<Rect>::print(r);
    const Rect screen = screenRect();
    const float x0 = std::max(r.x, screen.x), x1 = std::min(r.xMax(), screen.xMax());
    const float y0 = std::max(r.y, screen.y), y1 = std::min(r.yMax(), screen.yMax());
    if (!(x0 < x1 && y0 < y1)) return "it lies off screen at " + FieldCodec<Rect>::print(r);
    const Vector2 centre{(x0 + x1) / 2, (y0 + y1) / 2};
    const GameObject* hit = raycast(drawList, centre);
    if (hit && isWithin(*hit, go)) return {};
    // Something of its own would take the touch there: then whatever was hit lies over it.
    const bool catches = std::any_of(drawList.begin(), drawList.end(), [&](const Element& e) {
        return e.raycastTarget && e.rect.contains(centre) && isWithin(*e.object, go);
    });
    if (catches && hit) return "it is covered by " + pathOf(*hit) + " at " + toString(centre);
    return "no graphic of it takes touches at its centre " + toString(centre);
}

// The state of the control, then (for a press by path) whether a touch at its centre reaches it.
template <class Control>
ClickResult deliver(std::string_view what, GameObject* go, const char* kind, bool byPath,
                    auto&& act) {
    if (!go) return refuse(what, "no object at this path in the loaded scenes");
    auto* control = go->getComponent<Control>();
    if (!control) return refuse(what, std::string("the object has no ") + kind);
    std::string reason = stateRefusalOf(*control);
    if (reason.empty() && byPath) reason = reachOf(*go);
    if (!reason.empty()) return refuse(what, std::move(reason));
    act(*control);
    return {true, {}};
}

void invokeClick(Button& b) {
    if (auto& listener = engine().service<ClickListenerState>().listener) listener(b.gameObject());
    b.onClick.Invoke();
}

} // namespace

void setClickListener(ClickListener listener) {
    engine().service<ClickListenerState>().listener = std::move(listener);
}

std::string stateRefusalOf(const Selectable& control) {
    const GameObject& go = control.gameObject();
    if (!go.activeInHierarchy()) {
        for (const Transform* t = &go.transform(); t; t = t->parent())
            if (!t->gameObject().activeSelf())
                return &t->gameObject() == &go
                           ? "the object is inactive"
                           : "its parent " + pathOf(t->gameObject()) + " is inactive";
    }
    if (!control.enabled()) return "the " + kindOf(control) + " component is disabled";
    if (!control.interactable) return "the " + kindOf(control) + " is not interactable";
    if (!rootCanvasOf(go)) return "it is not under a Canvas";
    if (const Canvas* c = disabledCanvasOf(go))
        return "the Canvas on " + pathOf(c->gameObject()) + " is disabled";
    if (const GroupRefusal r = groupRefusalOf(go); r.group)
        return "the CanvasGroup on " + pathOf(r.group->gameObject()) +
               (r.passesTouches ? " lets touches pass through (blocksRaycasts is false)"
                                : " is not interactable");
    return {};
}

std::string refusalOf(const Selectable& control) {
    std::string reason = stateRefusalOf(control);
    return reason.empty() ? reachOf(control.gameObject()) : reason;
}

ClickResult click(std::string_view path) {
    const std::string what = "Click on " + std::string(path);
    return deliver<Button>(what, findByPath(path), "Button", true, invokeClick);
}

ClickResult clickAt(Vector2 screenPoint) {
    GameObject* hit = raycast(screenPoint);
    Selectable* control = hit ? hit->getComponentInParent<Selectable>() : nullptr;
    if (!control || !componentAs<Button>(*control)) return {false, "no button at this point"};
    const std::string what =
        "Click at " + toString(screenPoint) + " on " + pathOf(control->gameObject());
    return deliver<Button>(what, &control->gameObject(), "Button", false, invokeClick);
}

ClickResult enterText(std::string_view path, std::string_view text) {
    const std::string what = "Text entry on " + std::string(path);
    return deliver<InputField>(what, findByPath(path), "InputField", true, [text](InputField& f) {
        f.text = std::string(text);
        f.onEndEdit.Invoke();
    });
}

} // namespace platform::ui
