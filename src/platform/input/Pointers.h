#pragma once

#include "platform/core/Object.h"
#include "platform/math/Vector2.h"

#include <map>

namespace platform {

class Component;
class Engine;
class Selectable;

// Pointers (fingers, the mouse) as the device layer reports them. Positions are screen pixels
// with the origin at the top-left corner and y growing down, the UI's screen convention
// (ui::screenSize); the device layer converts its own coordinates once, before calling these.
// Include from the device layer and tests; needs a running engine.
namespace input {

// A pointer lands: the UI hit test at the point decides what it touches. An on-screen control
// (stick, pad, button) there takes the pointer unless another pointer already holds it; a UI
// Button there is pressed, and clicked when the pointer lifts over it. A pointer id already down
// is lifted first.
void pointerDown(int id, Vector2 screenPos);
// The pointer moves; only the control it took follows it. Unknown ids are ignored.
void pointerMove(int id, Vector2 screenPos);
// The pointer lifts: its control lets go; a pressed Button is clicked (under the rules of
// ui::clickAt) when the pointer's last position still hits it. Unknown ids are ignored.
void pointerUp(int id);
// How many pointers are down.
int pointersDown();

} // namespace input

// The per-engine state behind the functions above.
class PointerRouter {
public:
    explicit PointerRouter(Engine&) {}

    void down(int id, Vector2 screenPos);
    void move(int id, Vector2 screenPos);
    void up(int id);
    int count() const { return static_cast<int>(pointers_.size()); }

private:
    struct Pointer {
        Ref<Component> control;  // the on-screen control it took, if any
        Ref<Selectable> pressed; // the UI control it landed on, if no on-screen control
        Vector2 last;
    };
    std::map<int, Pointer> pointers_;
};

} // namespace platform
