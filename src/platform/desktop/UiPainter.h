#pragma once

// Draws the UI kit's elements (screen pixels, each at its canvas's draw scale) with Dear ImGui's
// draw list (ImGui as a vertex builder, not as a widget system): images as rounded or round shapes
// with the button looks (normal, hover, pressed, disabled), text in DejaVu Sans centred in its
// rectangle and wrapped to it, sliders and fill amounts, the floating stick, the immediate-mode
// GUI's buttons, and a hint line. Elements are painted back to front as ui::elements() lists them,
// their canvas groups' alpha applied. The elements' shapes are kept from frame to frame and rebuilt
// only when something they show changes (a rectangle, colour, alpha, text, value or button look),
// as a canvas is rebuilt only when dirty: a still HUD costs one pass over its elements. Needs no
// window: the desktop loop hands the result to ImGui's OpenGL 3 back end, a benchmark just builds
// it. Internal to src/platform/desktop and its benchmark; one painter at a time.

#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/ui/UiElements.h"

#include <memory>
#include <string>
#include <vector>

struct ImGuiContext;
struct ImDrawData;

namespace platform::desktop {

struct PointerLook {
    const GameObject* hovered = nullptr; // the element under the pointer
    const GameObject* pressed = nullptr; // the control the pointer went down on, while held
};

// The topmost element that hides the whole screen of width x height pixels: a plain opaque image
// over all of it at full strength (a fader, an opaque loading screen; not a button, slider or
// stick, whose looks change their colour). Nothing under it shows, so neither the 3D view nor
// the elements before it are drawn, and the screen is cleared to its colour instead of painting
// it. Cost: a component lookup per element whose rectangle covers the screen.
struct ScreenCover {
    int index = -1; // in the element list; -1: nothing covers the screen
    Color color;    // the image's colour, to clear to (its alpha is 1)
};
ScreenCover screenCover(const std::vector<ui::Element>& elements, float width, float height);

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

    // One frame: begin, paint the elements once, the other layers in any number, end; then
    // drawData() is the frame's lists, elements first, for ImGui's OpenGL 3 back end. The
    // elements under the screen cover and the cover's image are left out: the caller clears the
    // window to screenCover(...).color first. Plain rectangles with square corners on whole
    // pixels (full-screen panels and faders) are drawn by a callback in the list that fills them
    // without the font atlas (ScreenFill.h).
    void begin(int width, int height, float dt);
    void paintElements(const std::vector<ui::Element>& elements, const PointerLook& pointer);
    void paintGuiButtons(Vector2 pointerPosition, bool pointerDown); // screen pixels
    void paintHint(const std::string& text, float alpha);
    void end();
    ImDrawData* drawData() const;

    // The topmost element of the last painted list that takes touches at a screen point, as
    // ui::raycast would have found it then: what the player saw is what a click hits. Null over
    // nothing or when that object has gone since. Cost: one pass over the list.
    GameObject* hitTest(Vector2 point) const;

    int vertexCount() const; // of the last finished frame
    int rebuilds() const;    // of the element shapes, since the painter was made
    int atlasPixels() const { return atlasWidth_ * atlasHeight_; } // of the baked fonts

private:
    struct Cache;
    ImGuiContext* context_ = nullptr;
    std::unique_ptr<Cache> cache_;
    float width_ = 1, height_ = 1; // of the frame being painted, pixels
    int atlasWidth_ = 0, atlasHeight_ = 0;
};

} // namespace platform::desktop
