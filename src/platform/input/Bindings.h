#pragma once

// Which keys, mouse buttons and controller inputs stand for the player's actions at a desktop, and
// the hand-over of "the next key pressed" when the player rebinds one. Plain names, so the game
// can show and store them without seeing the device library: keys by their keyboard names ("W",
// "Up", "Space", "Left Shift", "Return"), "Mouse Left", "Mouse Middle", "Mouse Right", controller
// buttons "A", "B", "X", "Y", "Back", "Start", "LB", "RB", "LS", "RS", "D-Pad Up" ... and the
// sticks "Left Stick", "Right Stick". Any code may include it; the desktop front end reads it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Engine;

enum class BindAction {
    MoveForward,
    MoveBack,
    MoveLeft,
    MoveRight,
    Look,
    Jump,
    Run,
    Action,
    Pause,
    Skip
};
inline constexpr int kBindActionCount = 10;
enum class BindDevice { Keyboard, Controller };

// The action's name as the options show it ("Move forward", "Jump").
const char* bindActionLabel(BindAction action);
// Whether the controller binds this action on its own: the four move directions are one stick.
bool controllerBinds(BindAction action);
// Whether a name is one of the controller's sticks (which only Move and Look take).
bool isStickName(std::string_view name);

struct InputBindings {
    // Keyboard and mouse: up to two inputs an action (empty: none), either one does it.
    std::array<std::array<std::string, 2>, kBindActionCount> keys;
    // Controller: one input an action; MoveForward holds the stick that moves, Look the stick
    // that looks; the other move directions stay empty.
    std::array<std::string, kBindActionCount> pad;
    float mouseSensitivity = 1; // 0.1 to 3, times the look speed
    bool mouseInvertY = false;
    float stickSensitivity = 1; // 0.1 to 3
    bool stickInvertY = false;

    bool operator==(const InputBindings&) const = default;
};

// WASD or the arrows, the right mouse button looks, Space, Shift, E or Return, Escape, Tab; the
// left stick moves, the right one looks, A, B, X, Start, Y.
InputBindings defaultBindings();

// The keys of the action as one line: "W / Up", "Space", "-" when none.
std::string keysText(const InputBindings& b, BindAction action);
// A key's name as short as a hint line wants it ("Left Shift": "Shift", "Escape": "Esc").
std::string shortKeyName(const std::string& key);
// The line of the desktop's controls hint, from each action's first input: "WASD: move   Right
// mouse: look   Space: jump   Shift: run   E: action   Esc: pause   Tab: skip".
std::string controlsHint(const InputBindings& b);

// A binding that takes an input already in use, and what giving it anyway would mean.
struct BindingConflict {
    BindAction action; // the other action that has the input now
    int slot = 0;      // 0 or 1 of its keys (0 on the controller)
};

// Where `input` is bound already on that device, other than at (action, slot).
std::optional<BindingConflict> findConflict(const InputBindings& b, BindDevice device,
                                            BindAction action, int slot, std::string_view input);
// Binds `input` at (action, slot) of the device. When another action had it, that action takes
// the input this one had (a swap), so no input ever stands for two actions. A stick can only go
// to Move or Look, a button never there; such a request changes nothing and returns false.
bool bindInput(InputBindings& b, BindDevice device, BindAction action, int slot,
               const std::string& input);

// The per-engine bindings of the desktop front end, and the capture of one input for rebinding.
// Headless runs leave it as the defaults; nothing of the simulation reads it.
class InputBindingsService {
public:
    explicit InputBindingsService(Engine&) {}
    const InputBindings& bindings() const { return bindings_; }
    void setBindings(const InputBindings& b);
    // Counts every change, so a reader rebuilds its lookup tables only when this moved.
    std::uint64_t version() const { return version_; }

    // Asks the device layer for the next key or button of `device` pressed; while a capture is
    // open the device layer hands that press here instead of to the game.
    void beginCapture(BindDevice device);
    void cancelCapture();
    std::optional<BindDevice> capturing() const { return capturing_; }
    // The device layer: a press while capturing; true when it was taken (the capture closes).
    bool offerCaptured(BindDevice device, std::string input);
    // The press captured, once.
    std::optional<std::string> takeCaptured();

private:
    InputBindings bindings_ = defaultBindings();
    std::uint64_t version_ = 1;
    std::optional<BindDevice> capturing_;
    std::optional<std::string> captured_;
};

} // namespace platform
