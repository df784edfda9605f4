#pragma once

#include "platform/math/Vector2.h"
#include "platform/ui/Rect.h"

namespace platform {

class Engine;

namespace ui {

// The size of the screen (the window's drawable area) in pixels, as the UI lays out, draws and
// hit-tests against it: screen coordinates have their origin at the top-left corner and y growing
// down. The desktop front end sets it when the window opens or resizes; headless runs keep
// 1280 x 720. Per engine; needs a running engine.
inline constexpr float defaultScreenWidth = 1280;
inline constexpr float defaultScreenHeight = 720;

// A size that is not finite or below one pixel on either side is refused with an [error] and
// the previous size kept.
void setScreenSize(float width, float height);
Vector2 screenSize();
// (0, 0, width, height).
Rect screenRect();

// The per-engine state behind the functions above.
class ScreenState {
public:
    explicit ScreenState(Engine&) {}
    Vector2 size{defaultScreenWidth, defaultScreenHeight};
};

} // namespace ui
} // namespace platform
