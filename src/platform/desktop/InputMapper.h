#pragma once

// Turns SDL's keyboard, mouse and game-controller events into the engine's virtual axes and
// buttons, UI clicks and on-screen-control touches. Keys: WASD or the arrows move, Space jumps,
// Shift toggles run (the game toggles on the press), E or Enter presses the action button,
// Escape pauses and resumes. The mouse looks while its right button is held, or while the left
// button drags outside the UI; the left button is pointer 0 of the UI kit's pointer routing, so it
// presses buttons and drives the HUD's stick, pad and held buttons as a finger would. A controller:
// left stick moves, right stick looks, A jumps, B runs, X acts, Start pauses. Internal to
// src/platform/desktop.

#include "platform/core/Object.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/UiPainter.h"

#include <array>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace platform {
class Engine;
class InputSystem;
} // namespace platform

namespace platform::desktop {

class InputMapper {
public:
    InputMapper(Engine& engine, ButtonBindings bindings);
    ~InputMapper();
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;

    // One event; `ui` is what the window last showed. Positions are screen pixels.
    void handle(const SDL_Event& event, const UiPainter& ui);
    // Writes the held keys and sticks as this frame's axis values; call once before each step.
    void apply();

    PointerLook pointerLook() const;
    Vector2 pointerPosition() const { return pointer_; } // screen pixels
    bool pointerDown() const { return leftDown_; }
    // True once the player has moved by any device since start.
    bool hasMoved() const { return moved_; }

private:
    enum class Capture { None, Ui, Stick, Look }; // what the left button went down on
    void pressFirstReachable(const std::vector<std::string>& paths);
    void pointerPressed(const UiPainter& ui);
    void pointerReleased();
    void pointerMoved(const UiPainter& ui, Vector2 delta);
    InputSystem& input();

    Engine& engine_;
    ButtonBindings bindings_;
    std::array<bool, 8> keys_{}; // left, right, up, down (two keys each folded), see .cpp
    Vector2 pointer_;
    bool leftDown_ = false;
    bool rightDown_ = false;
    Capture capture_ = Capture::None;
    Ref<GameObject> captured_;
    Ref<GameObject> hovered_;
    std::vector<_SDL_GameController*> controllers_;
    std::array<float, 4> sticks_{}; // left x, left y, right x, right y, -1..1
    bool moved_ = false;
};

} // namespace platform::desktop
