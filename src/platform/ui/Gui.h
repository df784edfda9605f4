#pragma once

#include "platform/ui/Rect.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;

namespace gui {

// An immediate-mode button for OnGUI code, in screen pixels (y down): true in the call that
// follows a click on it. A headless click names the label; a desktop click gives a point.
bool button(const Rect& rect, std::string_view label);

// Clicks the first button with this label drawn from now until the end of the frame's GUI pass;
// when none is drawn the click is dropped with a [warning].
void click(std::string_view label);
// Clicks the first button drawn over the point in the coming GUI pass, if any.
void clickAt(Vector2 point);

struct DrawnButton {
    Rect rect;
    std::string label;
};
// The buttons of the last finished GUI pass, in drawing order (for the desktop renderer).
const std::vector<DrawnButton>& drawnButtons();

// The per-engine state behind the functions above; it closes each frame's GUI pass.
class GuiState {
public:
    explicit GuiState(Engine& engine);
    ~GuiState();
    GuiState(const GuiState&) = delete;
    GuiState& operator=(const GuiState&) = delete;

    bool button(const Rect& rect, std::string_view label);
    void click(std::string_view label) { labelClicks_.emplace_back(label); }
    void clickAt(Vector2 point) { pointClicks_.push_back(point); }
    const std::vector<DrawnButton>& drawnButtons() const { return lastPass_; }

private:
    void endPass();

    Engine& engine_;
    int system_ = 0;
    std::vector<std::string> labelClicks_;
    std::vector<Vector2> pointClicks_;
    std::vector<DrawnButton> pass_;
    std::vector<DrawnButton> lastPass_;
};

} // namespace gui
} // namespace platform
