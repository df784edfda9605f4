#pragma once

#include "platform/core/Component.h"

namespace AS {

// The player's input component; CanControl is the single switch that lets the player steer.
class ControllerInputManager : public platform::Component {
public:
    bool CanControl = true;
};

void registerControllerInputManagerTypes();

} // namespace AS
