#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"

#include <string>

namespace platform {

// The on-screen controls of a touch screen. Pointers (fingers, the mouse) arrive through
// platform::input::pointerDown/Move/Up (Pointers.h), which hit-tests the UI and hands the
// pointer to the control it lands on; tests may call the touch functions directly. Positions are
// screen pixels, y growing down; distances are measured in canvas units (pixels divided by the
// control's canvas scale), so a control behaves the same at every window size.
//
// Each control is taken by one pointer at a time: the pointer that took it keeps it until that
// pointer lifts, and another pointer's touches on it are ignored (they neither take it over nor
// release it). A control takes a pointer only while it is active and enabled and no canvas group
// above it lets touches pass through or is not interactable (the HUD's controls group switches
// this); it lets go of a pointer it may no longer take on the next move; switching a control off
// releases it.

// The pointer id of presses from scene events and scenarios (the buttons' touchDown operation).
inline constexpr int scriptPointer = -1;

// A floating stick: where the pointer lands is the centre, dragging away deflects both axes
// (right and up positive), clamped to the unit circle.
class OnScreenStick final : public Component {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float movementRange = 100; // canvas units from the centre for a full deflection (at least 1)

    bool touchDown(int pointer, Vector2 screenPos); // false when refused or held by another
    void touchMove(int pointer, Vector2 screenPos);
    void touchUp(int pointer);
    void release(); // lets go of whichever pointer holds it
    bool held() const { return held_; }
    int pointer() const { return pointer_; }

    void Awake() override;
    void OnDisable() override { release(); }

private:
    Vector2 origin_;
    bool held_ = false;
    int pointer_ = 0;
};

// A button held while a pointer holds it (also when the pointer slides off it).
class OnScreenButton final : public Component {
public:
    std::string buttonName = "Jump";

    bool touchDown(int pointer);
    bool touchDown() { return touchDown(scriptPointer); } // the scene operation
    void touchUp(int pointer);
    void release();
    bool held() const { return held_; }
    int pointer() const { return pointer_; }

    void Awake() override;
    void OnDisable() override { release(); }

private:
    bool held_ = false;
    int pointer_ = 0;
};

// A drag area for looking around: each frame's drag becomes that frame's look axis values
// (right and up positive).
class OnScreenTouchPad final : public Component {
public:
    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";
    float sensitivity = 0.1f; // axis units per canvas unit dragged

    bool touchDown(int pointer, Vector2 screenPos);
    void touchMove(int pointer, Vector2 screenPos);
    void touchUp(int pointer);
    void release() { held_ = false; }
    bool held() const { return held_; }
    int pointer() const { return pointer_; }

    void Awake() override;
    void OnDisable() override { release(); }

private:
    Vector2 last_;
    bool held_ = false;
    int pointer_ = 0;
};

} // namespace platform
