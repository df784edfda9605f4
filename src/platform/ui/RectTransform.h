#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/ui/Rect.h"

namespace platform {

// Places a UI element inside its parent's rectangle, in canvas units with y growing down. The
// anchors are fractions of the parent rectangle (0,0 its top-left, 1,1 its bottom-right); with
// both anchors equal the element has the size sizeDelta, with them apart it stretches between
// them and sizeDelta is added. The pivot is the point of the element, as a fraction of its size,
// that sits at the anchor plus anchoredPosition. The object's transform scale (x, y) then scales
// the element about its pivot, children included.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    // The layout rectangle in the parent's rectangle (transform scale not applied).
    Rect rectIn(const Rect& parent) const;

    // The element's top-left corner relative to the anchorMin corner, and its bottom-right corner
    // relative to the anchorMax corner (y down). Setting one keeps the other corner in place.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void setOffsetMin(Vector2 value);
    void setOffsetMax(Vector2 value);
};

// How one level of a canvas hierarchy lands on the screen: its layout rectangle, in the units of
// the level (canvas units inside the transform scales above), and the mapping from those units
// to screen pixels, screen = offset + scale * local per axis (the canvas scale factor and every
// transform scale above folded in).
struct UiSpace {
    Rect rect;
    Vector2 scale{1, 1};
    Vector2 offset;

    // A rectangle of this level in screen pixels (a negative scale flips it; the result always
    // has a non-negative size).
    Rect toScreen(const Rect& r) const;
    Rect screenRect() const { return toScreen(rect); }
    // Pixels per canvas unit for text: the smaller axis scale, so scaled text fits its box.
    float drawScale() const;
    // A zero scale on either axis: neither the level nor anything below it is drawn or touched.
    bool collapsed() const { return scale.x == 0 || scale.y == 0; }
};

// The space of a root canvas on the current screen: it covers the screen and measures screen size
// / its scale factor canvas units.
UiSpace rootCanvasSpace(float canvasScale);
// One level down: the object's rectangle in its parent's space (an object without a
// RectTransform takes its parent's rectangle, with the pivot at its centre), then its transform
// scale about the pivot.
UiSpace spaceWithin(const UiSpace& parent, const GameObject& go, const RectTransform* rt);
// The object's space, walking up to its root canvas (the screen in pixels when not under one).
UiSpace uiSpaceOf(const GameObject& go);
// The object's rectangle on screen, in pixels: uiSpaceOf(go).screenRect().
Rect screenRectOf(const GameObject& go);

// Printed "(x, y, width, height)" by probes.
template <> struct FieldCodec<Rect> { static std::string print(const Rect& r); };

} // namespace platform
