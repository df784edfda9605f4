#include "platform/input/Pointers.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/OnScreenControls.h"
#include "platform/ui/Click.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiElements.h"

namespace platform {
namespace {

// Offers the pointer to the on-screen control on the object, if there is one; true when the
// object has one (whether or not it took the pointer), so the search stops there.
bool offer(GameObject& go, int id, Vector2 pos, Ref<Component>& taken) {
    if (auto* s = go.getComponent<OnScreenStick>()) {
        if (s->touchDown(id, pos)) taken = s;
        return true;
    }
    if (auto* p = go.getComponent<OnScreenTouchPad>()) {
        if (p->touchDown(id, pos)) taken = p;
        return true;
    }
    if (auto* b = go.getComponent<OnScreenButton>()) {
        if (b->touchDown(id)) taken = b;
        return true;
    }
    return false;
}

} // namespace

void PointerRouter::down(int id, Vector2 screenPos) {
    if (pointers_.contains(id)) up(id);
    Pointer& p = pointers_[id];
    p.last = screenPos;
    GameObject* hit = ui::raycast(screenPos);
    // The nearest handler at or above the graphic that was hit takes the pointer.
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        if (offer(t->gameObject(), id, screenPos, p.control)) return;
        if (auto* s = t->gameObject().getComponent<Selectable>()) {
            p.pressed = s;
            return;
        }
    }
}

void PointerRouter::move(int id, Vector2 screenPos) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    it->second.last = screenPos;
    Component* c = it->second.control.get();
    if (!c) return;
    if (auto* s = componentAs<OnScreenStick>(*c))
        s->touchMove(id, screenPos);
    else if (auto* p = componentAs<OnScreenTouchPad>(*c))
        p->touchMove(id, screenPos);
}

void PointerRouter::up(int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    const Pointer p = it->second;
    pointers_.erase(it);
    if (Component* c = p.control.get()) {
        if (auto* s = componentAs<OnScreenStick>(*c))
            s->touchUp(id);
        else if (auto* pad = componentAs<OnScreenTouchPad>(*c))
            pad->touchUp(id);
        else if (auto* b = componentAs<OnScreenButton>(*c))
            b->touchUp(id);
    }
    if (Selectable* pressed = p.pressed.get()) {
        GameObject* hit = ui::raycast(p.last);
        if (hit && hit->getComponentInParent<Selectable>() == pressed) ui::clickAt(p.last);
    }
}

namespace input {

void pointerDown(int id, Vector2 screenPos) {
    engine().service<PointerRouter>().down(id, screenPos);
}
void pointerMove(int id, Vector2 screenPos) {
    engine().service<PointerRouter>().move(id, screenPos);
}
void pointerUp(int id) {
    engine().service<PointerRouter>().up(id);
}
int pointersDown() {
    return engine().service<PointerRouter>().count();
}

} // namespace input
} // namespace platform
