#include "platform/ui/Gui.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace platform::gui {

GuiState::GuiState(Engine& engine)
    : engine_(engine), system_(engine.addSystem(FramePhase::EndOfFrame, [this] { endPass(); })) {}

GuiState::~GuiState() {
    engine_.removeSystem(system_);
}

bool GuiState::button(const Rect& rect, std::string_view label) {
    pass_.push_back({rect, std::string(label)});
    if (auto it = std::find(labelClicks_.begin(), labelClicks_.end(), label);
        it != labelClicks_.end()) {
        labelClicks_.erase(it);
        return true;
    }
    if (auto it = std::find_if(pointClicks_.begin(), pointClicks_.end(),
                               [&rect](Vector2 p) { return rect.contains(p); });
        it != pointClicks_.end()) {
        pointClicks_.erase(it);
        return true;
    }
    return false;
}

void GuiState::endPass() {
    for (const auto& label : labelClicks_)
        logWarning("GUI click on \"" + label +
                   "\" refused: no GUI button with this label was drawn");
    labelClicks_.clear();
    pointClicks_.clear();
    lastPass_ = std::move(pass_);
    pass_.clear();
}

bool button(const Rect& rect, std::string_view label) {
    return engine().service<GuiState>().button(rect, label);
}
void click(std::string_view label) {
    engine().service<GuiState>().click(label);
}
void clickAt(Vector2 point) {
    engine().service<GuiState>().clickAt(point);
}
const std::vector<DrawnButton>& drawnButtons() {
    return engine().service<GuiState>().drawnButtons();
}

} // namespace platform::gui
