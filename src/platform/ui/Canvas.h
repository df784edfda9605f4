#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

namespace platform {

class Engine;

// The root of a piece of screen-space UI. A root canvas (one with no canvas above it) covers the
// whole screen, scaled by the CanvasScaler next to it; canvases nested in it only group their
// children and follow its order.
class Canvas : public Component {
public:
    // Root canvases with a higher order are drawn over, and hit before, those with a lower one.
    int sortingOrder = 0;

    // Woken canvases are known to the engine, so the UI walk visits only their subtrees.
    void Awake() override;
    void OnDestroy() override;
};

// The outermost canvas above or on the object, or null when it is not under a canvas.
Canvas* rootCanvasOf(const GameObject& go);
// The nearest canvas above or on the object whose component is switched off, or null.
Canvas* disabledCanvasOf(const GameObject& go);
// Screen pixels per canvas unit of the root canvas above the object (its CanvasScaler at the
// current screen size); 1 when it is not under a canvas.
float canvasScaleOf(const GameObject& go);
float canvasScaleOf(const Canvas& root);

namespace ui {

// The canvases woken in one engine (per-engine state behind Canvas::Awake). Entries of destroyed
// canvases read as empty and are dropped on the next walk.
class CanvasRegistry {
public:
    explicit CanvasRegistry(Engine&) {}
    std::vector<Ref<Canvas>> canvases;
    std::size_t lastElementCount = 0; // the last draw list's size, to reserve the next one
};

// The root canvases that are drawn (active, switched on), in hierarchy order: the scenes in load
// order, then the objects kept across loads; within a scene, a parent before its children and
// siblings in order.
std::vector<Canvas*> drawnRootCanvases();

} // namespace ui
} // namespace platform
