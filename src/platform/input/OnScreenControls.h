#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"

#include <string>

namespace platform {

// The on-screen controls of a touch screen. Touches arrive from the front end (or a test) in
// screen pixels with y growing upwards. A control takes a touch only while it is active and
// enabled and no canvas group above it lets touches pass through or is not interactable (the
// HUD's controls group switches this); it lets go of a touch it may no longer take.

// A floating stick: where the touch lands is the centre, dragging away deflects both axes.
class OnScreenStick final : public Component {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float movementRange = 100; // pixels from the centre for a full deflection

    bool touchDown(Vector2 position); // false when the touch is refused
    void touchMove(Vector2 position);
    void touchUp();
    bool held() const { return held_; }

    void Awake() override;
    void OnDisable() override { touchUp(); }

private:
    Vector2 origin_;
    bool held_ = false;
};

// A button held while touched.
class OnScreenButton final : public Component {
public:
    std::string buttonName = "Jump";

    bool touchDown();
    void touchUp();
    bool held() const { return held_; }

    void Awake() override;
    void OnDisable() override { touchUp(); }

private:
    bool held_ = false;
};

// A drag area for looking around: each frame's drag becomes that frame's look axis values.
class OnScreenTouchPad final : public Component {
public:
    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";
    float sensitivity = 0.1f; // axis units per pixel dragged

    bool touchDown(Vector2 position);
    void touchMove(Vector2 position);
    void touchUp() { held_ = false; }
    bool held() const { return held_; }

    void Awake() override;
    void OnDisable() override { touchUp(); }

private:
    Vector2 last_;
    bool held_ = false;
};

} // namespace platform
