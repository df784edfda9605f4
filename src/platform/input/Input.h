#pragma once

#include <string_view>

// What gameplay code reads each frame, from the engine's input system (values latched at the
// start of the frame).
namespace platform::Input {

float getAxis(std::string_view name);      // smoothed where the axis is set up so
float getAxisRaw(std::string_view name);   // as the sources gave it, -1..1 for sticks and keys
bool getButton(std::string_view name);     // held in this frame
bool getButtonDown(std::string_view name); // pressed in this frame, and only this frame

} // namespace platform::Input
