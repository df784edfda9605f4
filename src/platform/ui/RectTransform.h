#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/ui/Rect.h"

namespace platform {

// Places a UI element inside its parent's rectangle, in reference-frame units with y growing
// down. The anchors are fractions of the parent rectangle (0,0 its top-left, 1,1 its
// bottom-right); with both anchors equal the element has the size sizeDelta, with them apart it
// stretches between them and sizeDelta is added. The pivot is the point of the element, as a
// fraction of its size, that sits at the anchor plus anchoredPosition.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    Rect rectIn(const Rect& parent) const;
};

// The object's rectangle on screen: a root canvas covers the reference frame; an object without
// a RectTransform takes its parent's rectangle.
Rect screenRectOf(const GameObject& go);
// One level of screenRectOf: the object's rectangle inside its parent's; opensCanvas says that
// the object holds the root canvas of its hierarchy.
Rect rectWithin(const Rect& parent, const GameObject& go, bool opensCanvas);

// Printed "(x, y, width, height)" by probes.
template <> struct FieldCodec<Rect> { static std::string print(const Rect& r); };

} // namespace platform
