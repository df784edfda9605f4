#pragma once

#include "platform/math/Vector2.h"

namespace platform {

// A UI rectangle, in screen pixels or canvas units: origin at the top-left corner, y growing down.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // The left and top edges belong to the rectangle, the right and bottom ones do not, so
    // rectangles laid edge to edge never both contain a point.
    constexpr bool contains(Vector2 p) const {
        return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax();
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

namespace ui {
// The reference resolution the game's layouts are written for (their canvas scalers' reference);
// at this screen size a canvas unit is a pixel.
inline constexpr float referenceWidth = 1280;
inline constexpr float referenceHeight = 720;
inline constexpr Rect referenceFrame{0, 0, referenceWidth, referenceHeight};
} // namespace ui

} // namespace platform
