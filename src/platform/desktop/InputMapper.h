#pragma once

// Turns SDL's keyboard, mouse and game-controller events into the engine's virtual axes and
// buttons, UI clicks and on-screen-control touches, as the engine's InputBindingsService says
// (platform/input/Bindings.h; by default WASD or the arrows move, Space jumps, Shift toggles run,
// E or Return presses the action button, Escape pauses and resumes, Tab skips; the right mouse
// button held looks; a controller's left stick moves, the right one looks, A jumps, B runs, X
// acts, Start pauses, Y skips). The left mouse button also looks while it drags outside the UI;
// it is pointer 0 of the UI kit's pointer routing, so it presses buttons and drives the HUD's
// stick, pad and held buttons as a finger would. The arrows, Return and Escape, and a
// controller's pad, A and B, also feed the menu buttons "UI Up" ... "Submit", "Cancel". While the
// bindings service captures an input, the next press of that device goes there instead (Escape
// cancels a keyboard capture, Back a controller's). Internal to src/platform/desktop and its
// benchmark.

#include "platform/core/Object.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/UiPainter.h"
#include "platform/input/Bindings.h"

#include <array>
#include <cstdint>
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
    // Cost: a version check of the bindings (tables are rebuilt only after a change) and a pass
    // over the ten actions' inputs.
    void apply();

    PointerLook pointerLook() const;
    Vector2 pointerPosition() const { return pointer_; } // screen pixels
    bool pointerDown() const { return leftDown_; }
    // True once the player has moved by any device since start.
    bool hasMoved() const { return moved_; }

private:
    enum class Capture { None, Ui, Stick, Look }; // what the left button went down on
    static constexpr int kNone = -1;
    static constexpr int kMouseBase = 1000; // input codes: scancodes below, mouse buttons above

    void refreshTables();
    bool held(BindAction action) const;
    void inputChanged(int code, bool down, bool repeat);
    void padButton(int button, bool down);
    void pressFirstReachable(const std::vector<std::string>& paths);
    void pointerPressed(const UiPainter& ui);
    void pointerReleased();
    void pointerMoved(const UiPainter& ui, Vector2 delta);
    bool looking() const;
    InputSystem& input();

    Engine& engine_;
    ButtonBindings bindings_;
    InputBindingsService& bindingService_;
    std::uint64_t tablesVersion_ = 0;
    // Per action: the codes of its two keyboard-and-mouse inputs and its controller button.
    std::array<std::array<int, 2>, kBindActionCount> keyCodes_{};
    std::array<int, kBindActionCount> padCodes_{};
    int moveStick_ = 0, lookStick_ = 1; // 0 left, 1 right, kNone
    float mouseLook_ = 1, stickLook_ = 1;
    bool mouseInvert_ = false, stickInvert_ = false;
    std::array<bool, 512> keyDown_{}; // by scancode
    std::array<bool, 8> mouseDown_{}; // by SDL mouse button
    std::array<bool, 32> padDown_{};  // by SDL controller button
    Vector2 pointer_;
    bool leftDown_ = false;
    Capture capture_ = Capture::None;
    Ref<GameObject> captured_;
    Ref<GameObject> hovered_;
    std::vector<_SDL_GameController*> controllers_;
    std::array<float, 4> sticks_{}; // left x, left y, right x, right y, -1..1
    bool moved_ = false;
};

} // namespace platform::desktop
