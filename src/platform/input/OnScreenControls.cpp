#include "platform/input/OnScreenControls.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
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

// A screen-pixel offset in canvas units, y up.
Vector2 canvasOffset(const Component& control, Vector2 from, Vector2 to) {
    const Vector2 d = (to - from) / canvasScaleOf(control.gameObject());
    return {d.x, -d.y};
}

void checkAxis(const Component& control, std::string_view kind, const std::string& name) {
    if (!input().hasAxis(name))
        logError(std::string(kind) + " on \"" + control.gameObject().name() +
                 "\" names the axis \"" + name + "\", which the input system does not have");
}

} // namespace

bool OnScreenStick::touchDown(int pointer, Vector2 screenPos) {
    if (held_ || !mayTouch(*this)) return false;
    origin_ = screenPos;
    held_ = true;
    pointer_ = pointer;
    return true;
}

void OnScreenStick::touchMove(int pointer, Vector2 screenPos) {
    if (!held_ || pointer != pointer_) return;
    if (!mayTouch(*this)) return release();
    Vector2 value = canvasOffset(*this, origin_, screenPos) / std::max(movementRange, 1.f);
    if (value.sqrMagnitude() > 1) value = value.normalized();
    input().setAxis(horizontalAxis, value.x, InputSource::OnScreen);
    input().setAxis(verticalAxis, value.y, InputSource::OnScreen);
}

void OnScreenStick::touchUp(int pointer) {
    if (held_ && pointer == pointer_) release();
}

void OnScreenStick::release() {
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

bool OnScreenButton::touchDown(int pointer) {
    if (held_ || !mayTouch(*this)) return false;
    held_ = true;
    pointer_ = pointer;
    input().setButton(buttonName, true, InputSource::OnScreen);
    return true;
}

void OnScreenButton::touchUp(int pointer) {
    if (held_ && pointer == pointer_) release();
}

void OnScreenButton::release() {
    if (!held_) return;
    held_ = false;
    if (InputSystem* in = liveInput()) in->setButton(buttonName, false, InputSource::OnScreen);
}

void OnScreenButton::Awake() {
    if (!input().hasButton(buttonName))
        logError("OnScreenButton on \"" + gameObject().name() + "\" names the button \"" +
                 buttonName + "\", which the input system does not have");
}

bool OnScreenTouchPad::touchDown(int pointer, Vector2 screenPos) {
    if (held_ || !mayTouch(*this)) return false;
    last_ = screenPos;
    held_ = true;
    pointer_ = pointer;
    return true;
}

void OnScreenTouchPad::touchMove(int pointer, Vector2 screenPos) {
    if (!held_ || pointer != pointer_) return;
    if (!mayTouch(*this)) return release();
    const Vector2 drag = canvasOffset(*this, last_, screenPos) * sensitivity;
    last_ = screenPos;
    input().addAxisDelta(horizontalAxis, drag.x, InputSource::OnScreen);
    input().addAxisDelta(verticalAxis, drag.y, InputSource::OnScreen);
}

void OnScreenTouchPad::touchUp(int pointer) {
    if (held_ && pointer == pointer_) release();
}

void OnScreenTouchPad::Awake() {
    checkAxis(*this, "OnScreenTouchPad", horizontalAxis);
    checkAxis(*this, "OnScreenTouchPad", verticalAxis);
}

} // namespace platform
