#pragma once

#include "platform/math/Vector2.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {

class Engine;
class GameObject;
class Selectable;

namespace ui {

struct ClickResult {
    bool delivered = false;
    std::string reason; // why the press did not reach a control; empty when delivered
    explicit operator bool() const { return delivered; }
};

// A press of the button at "Root/Child/..." in the loaded scenes (the objects kept across loads
// included), as a touch on it would be: it reaches the button only when the object is active,
// the Button is enabled and interactable, it lies on a switched-on canvas, no canvas group above
// it lets touches pass or is not interactable, and a touch at the centre of its visible (on
// screen) rectangle lands on it or on a child of it. Then onClick runs; otherwise a [warning]
// names the path and the reason (what covers it, when something does).
ClickResult click(std::string_view path);

// A touch at a point of the screen (pixels, y down): the topmost graphic there takes it, and the
// button it belongs to is pressed under the same rules. Touching no button is not an error.
ClickResult clickAt(Vector2 screenPoint);

// Told of every click that reaches a Button (by path or by point), before its onClick runs: a
// session recorder listens. One listener per engine; an empty function removes it.
using ClickListener = std::function<void(const GameObject& button)>;
void setClickListener(ClickListener listener);

// The per-engine state behind setClickListener.
struct ClickListenerState {
    explicit ClickListenerState(Engine&) {}
    ClickListener listener;
};

// Types text into the input field at the path and ends the edit (onEndEdit), under the rules of
// click.
ClickResult enterText(std::string_view path, std::string_view text);

// Why a touch would not reach the control (its state, then the hit test at its centre), or empty
// when it would.
std::string refusalOf(const Selectable& control);
// Only the state part of refusalOf: active, enabled, interactable, on a switched-on canvas, not
// refused by a canvas group.
std::string stateRefusalOf(const Selectable& control);

} // namespace ui
} // namespace platform
