#include "platform/input/InputTypes.h"

#include "platform/core/TypeBuilder.h"
#include "platform/input/OnScreenControls.h"

namespace platform {

void registerInputTypes() {
    registerType<OnScreenStick, Component>("OnScreenStick")
        .field("horizontalAxis", &OnScreenStick::horizontalAxis)
        .field("verticalAxis", &OnScreenStick::verticalAxis)
        .field("movementRange", &OnScreenStick::movementRange)
        .method("touchUp", &OnScreenStick::release)
        .property("held", [](const OnScreenStick& s) { return s.held(); });
    registerType<OnScreenButton, Component>("OnScreenButton")
        .field("buttonName", &OnScreenButton::buttonName)
        .method("touchDown", static_cast<bool (OnScreenButton::*)()>(&OnScreenButton::touchDown))
        .method("touchUp", &OnScreenButton::release)
        .property("held", [](const OnScreenButton& b) { return b.held(); });
    registerType<OnScreenTouchPad, Component>("OnScreenTouchPad")
        .field("horizontalAxis", &OnScreenTouchPad::horizontalAxis)
        .field("verticalAxis", &OnScreenTouchPad::verticalAxis)
        .field("sensitivity", &OnScreenTouchPad::sensitivity)
        .method("touchUp", &OnScreenTouchPad::release)
        .property("held", [](const OnScreenTouchPad& p) { return p.held(); });
}

} // namespace platform
