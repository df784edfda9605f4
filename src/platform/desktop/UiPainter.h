#pragma once

// Draws the UI kit's elements with Dear ImGui's draw list (ImGui as a vertex builder, not as a
// widget system): images as rounded or round shapes with the button looks (normal, hover,
// pressed, disabled), text in DejaVu Sans centred in its rectangle and wrapped to it, sliders and
// fill amounts, the floating stick, the immediate-mode GUI's buttons, and a hint line. Elements
// are painted back to front as ui::elements() lists them, their canvas groups' alpha applied.
// Needs no window: the desktop loop hands the result to ImGui's OpenGL 3 back end, a benchmark
// just builds it. Internal to src/platform/desktop and its benchmark; one painter at a time.

#include "platform/core/Object.h"
#include "platform/ui/UiElements.h"

#include <memory>
#include <string>
#include <vector>

struct ImGuiContext;

namespace platform::desktop {

// How the reference frame maps onto the window: rectangles stretch with the window, text and
// rounding scale with its smaller ratio so they keep their shape.
struct ScreenMap {
    float scaleX = 1;
    float scaleY = 1;
    float uniform() const { return scaleX < scaleY ? scaleX : scaleY; }
    static ScreenMap forWindow(int width, int height);
    Vector2 toScreen(Vector2 reference) const {
        return {reference.x * scaleX, reference.y * scaleY};
    }
    Vector2 toReference(Vector2 screen) const { return {screen.x / scaleX, screen.y / scaleY}; }
};

struct PointerLook {
    const GameObject* hovered = nullptr; // the element under the pointer
    const GameObject* pressed = nullptr; // the control the pointer went down on, while held
};

class UiPainter {
public:
    UiPainter();
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Loads DejaVu Sans from the system's font folder; without it ImGui's own font is used and
    // `warning` says which package to install. Call before the first frame.
    void loadFonts(std::string& warning);
    ImGuiContext* context() const { return context_; }

    // One frame: begin, paint any number of layers, end. end() leaves the draw data in ImGui.
    void begin(int width, int height, float dt);
    void paintElements(const std::vector<ui::Element>& elements, const PointerLook& pointer);
    void paintGuiButtons(Vector2 pointerPosition, bool pointerDown); // pointer in window pixels
    void paintHint(const std::string& text, float alpha);
    void end();

    int vertexCount() const; // of the last finished frame

private:
    struct Cache;
    ImGuiContext* context_ = nullptr;
    std::unique_ptr<Cache> cache_;
    ScreenMap map_;
};

} // namespace platform::desktop
