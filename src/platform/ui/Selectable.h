#pragma once

#include "platform/core/Component.h"

namespace platform {

// The part every pressable control shares: its own interactable switch, which the canvas groups
// above it can override.
class Selectable : public Component {
public:
    bool interactable = true;
    void setInteractable(bool value) { interactable = value; }
    // Its own switch and every governing canvas group allow interaction.
    bool isInteractable() const;

protected:
    Selectable() = default;
};

} // namespace platform
