#include "platform/input/OnScreenControls.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

namespace platform {
namespace {

InputSystem& input() {
    return engine().service<InputSystem>();
}

// Letting go also happens while the engine shuts down, when nothing should be created anew.
InputSystem* liveInput() {
    return hasEngine() ? engine().findService<InputSystem>() : nullptr;
}

// The canvas groups above a control decide as they do for any UI element: one that lets
// touches pass through, or is not interactable, keeps them from the control.
bool mayTouch(const Component& control) {
    if (!control.isActiveAndEnabled()) return false;
    const GroupState groups = groupStateOf(control.gameObject());
    return groups.blocksRaycasts && groups.interactable;
}

void checkAxis(const Component& control, std::string_view kind, const std::string& name) {
    if (!input().hasAxis(name))
        logError(std::string(kind) + " on \"" + control.gameObject().name() +
                 "\" names the axis \"" + name + "\", which the input system does not have");
}

} // namespace

bool OnScreenStick::touchDown(Vector2 position) {
    if (!mayTouch(*this)) return false;
    origin_ = position;
    held_ = true;
    return true;
}

void OnScreenStick::touchMove(Vector2 position) {
    if (!held_) return;
    if (!mayTouch(*this)) return touchUp();
    const float range = std::max(movementRange, 1.f);
    Vector2 value = (position - origin_) / range;
    if (value.sqrMagnitude() > 1) value = value.normalized();
    input().setAxis(horizontalAxis, value.x, InputSource::OnScreen);
    input().setAxis(verticalAxis, value.y, InputSource::OnScreen);
}

void OnScreenStick::touchUp() {
    if (!held_) return;
    held_ = false;
    if (InputSystem* in = liveInput()) {
        in->setAxis(horizontalAxis, 0, InputSource::OnScreen);
        in->setAxis(verticalAxis, 0, InputSource::OnScreen);
    }
}

void OnScreenStick::Awake() {
    checkAxis(*this, "OnScreenStick", horizontalAxis);
    checkAxis(*this, "OnScreenStick", verticalAxis);
}

bool OnScreenButton::touchDown() {
    if (!mayTouch(*this)) return false;
    held_ = true;
    input().setButton(buttonName, true, InputSource::OnScreen);
    return true;
}

void OnScreenButton::touchUp() {
    if (!held_) return;
    held_ = false;
    if (InputSystem* in = liveInput()) in->setButton(buttonName, false, InputSource::OnScreen);
}

void OnScreenButton::Awake() {
    if (!input().hasButton(buttonName))
        logError("OnScreenButton on \"" + gameObject().name() + "\" names the button \"" +
                 buttonName + "\", which the input system does not have");
}

bool OnScreenTouchPad::touchDown(Vector2 position) {
    if (!mayTouch(*this)) return false;
    last_ = position;
    held_ = true;
    return true;
}

void OnScreenTouchPad::touchMove(Vector2 position) {
    if (!held_) return;
    if (!mayTouch(*this)) return touchUp();
    const Vector2 drag = (position - last_) * sensitivity;
    last_ = position;
    input().addAxisDelta(horizontalAxis, drag.x, InputSource::OnScreen);
    input().addAxisDelta(verticalAxis, drag.y, InputSource::OnScreen);
}

void OnScreenTouchPad::Awake() {
    checkAxis(*this, "OnScreenTouchPad", horizontalAxis);
    checkAxis(*this, "OnScreenTouchPad", verticalAxis);
}

} // namespace platform
