#pragma once

#include "platform/core/GameObject.h"
#include "platform/ui/Rect.h"

#include <vector>

namespace platform::ui {

// One thing the screen shows: an active object with an enabled image or text, or a control,
// under a switched-on canvas, with a non-zero transform scale on the way down. Plain data for the
// desktop renderer.
struct Element {
    GameObject* object = nullptr;
    Rect rect;            // in screen pixels, y down from the top-left corner (canvas scaler and
                          // transform scales applied)
    float scale = 1;      // pixels per canvas unit it is drawn at (multiply font sizes by it)
    int sortingOrder = 0; // of its root canvas
    float alpha = 1;      // of its canvas groups
    bool raycastTarget = false; // an enabled graphic that asks for touches, not let through by a
                                // canvas group
};

// Every element, back to front: by root canvas sorting order, then in hierarchy order (the scenes
// in load order, each hierarchy parent before children, children in order). Cost: only the
// subtrees of woken canvases are walked, one pass over each object's components; world objects
// cost nothing.
std::vector<Element> elements();

// The topmost element that takes a touch at the point (screen pixels), or null. Only graphics
// take touches: an Image or Text, enabled, with raycastTarget on; a control without such a graphic
// lets touches through to what lies below.
GameObject* raycast(Vector2 screenPoint);
// The same over a draw list already built.
GameObject* raycast(const std::vector<Element>& drawList, Vector2 screenPoint);

} // namespace platform::ui
