#include "platform/ui/Screen.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Format.h"

#include <cmath>

namespace platform::ui {

void setScreenSize(float width, float height) {
    if (!(std::isfinite(width) && std::isfinite(height) && width >= 1 && height >= 1)) {
        logError("UI: screen size " + formatFloat(width) + " x " + formatFloat(height) +
                 " refused: both sides must be finite and at least 1 pixel; the size stays " +
                 formatFloat(screenSize().x) + " x " + formatFloat(screenSize().y));
        return;
    }
    engine().service<ScreenState>().size = {width, height};
}

Vector2 screenSize() {
    return engine().service<ScreenState>().size;
}

Rect screenRect() {
    const Vector2 s = screenSize();
    return {0, 0, s.x, s.y};
}

} // namespace platform::ui
