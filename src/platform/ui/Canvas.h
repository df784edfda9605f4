#pragma once

#include "platform/core/Component.h"

namespace platform {

// The root of a piece of screen-space UI. A root canvas (one with no canvas above it) covers the
// whole reference frame; canvases nested in it only group their children and follow its order.
class Canvas : public Component {
public:
    // Root canvases with a higher order are drawn over, and hit before, those with a lower one.
    int sortingOrder = 0;
};

// The outermost canvas above or on the object, or null when it is not under a canvas.
Canvas* rootCanvasOf(const GameObject& go);
// The nearest canvas above or on the object whose component is switched off, or null.
Canvas* disabledCanvasOf(const GameObject& go);

} // namespace platform
