#include "platform/input/Input.h"

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

namespace platform::Input {

float getAxis(std::string_view name) {
    return engine().service<InputSystem>().getAxis(name);
}

float getAxisRaw(std::string_view name) {
    return engine().service<InputSystem>().getAxisRaw(name);
}

bool getButton(std::string_view name) {
    return engine().service<InputSystem>().getButton(name);
}

bool getButtonDown(std::string_view name) {
    return engine().service<InputSystem>().getButtonDown(name);
}

} // namespace platform::Input
