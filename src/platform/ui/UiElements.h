#pragma once

#include "platform/core/GameObject.h"
#include "platform/ui/Rect.h"

#include <vector>

namespace platform::ui {

// One thing the screen shows: an active object with an image, a text or a control, under a
// switched-on canvas.
struct Element {
    GameObject* object = nullptr;
    Rect rect;
    int sortingOrder = 0; // of its root canvas
    float alpha = 1;      // of its canvas groups
    bool raycastTarget = false;
};

// Every element, back to front: by root canvas sorting order, then in hierarchy order (the scenes
// in load order, each hierarchy parent before children, children in order).
std::vector<Element> elements();

// The topmost element that takes a touch at the point (reference-frame units), or null.
GameObject* raycast(Vector2 point);

} // namespace platform::ui
