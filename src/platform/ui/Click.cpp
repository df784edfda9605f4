#include "platform/ui/Click.h"

#include "platform/core/Find.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"
#include "platform/math/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiElements.h"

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

template <class Control>
ClickResult deliver(std::string_view what, GameObject* go, const char* kind, auto&& act) {
    if (!go) return refuse(what, "no object at this path in the loaded scenes");
    auto* control = go->getComponent<Control>();
    if (!control) return refuse(what, std::string("the object has no ") + kind);
    if (std::string reason = refusalOf(*control); !reason.empty())
        return refuse(what, std::move(reason));
    act(*control);
    return {true, {}};
}

} // namespace

std::string pathOf(const GameObject& go) {
    std::string path = go.name();
    for (const Transform* t = go.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

std::string refusalOf(const Selectable& control) {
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

ClickResult click(std::string_view path) {
    const std::string what = "Click on " + std::string(path);
    return deliver<Button>(what, findByPath(path), "Button", [](Button& b) { b.onClick.Invoke(); });
}

ClickResult clickAt(Vector2 point) {
    GameObject* hit = raycast(point);
    Selectable* control = hit ? hit->getComponentInParent<Selectable>() : nullptr;
    if (!control || !dynamic_cast<Button*>(control)) return {false, "no button at this point"};
    const std::string what = "Click at " + toString(point) + " on " + pathOf(control->gameObject());
    return deliver<Button>(what, &control->gameObject(), "Button",
                           [](Button& b) { b.onClick.Invoke(); });
}

ClickResult enterText(std::string_view path, std::string_view text) {
    const std::string what = "Text entry on " + std::string(path);
    return deliver<InputField>(what, findByPath(path), "InputField", [text](InputField& f) {
        f.text = std::string(text);
        f.onEndEdit.Invoke();
    });
}

} // namespace platform::ui
