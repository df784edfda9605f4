/*
 * Turns SDL keyboard, mouse and controller events into the engine's named buttons, axes, pointer
 * calls and UI clicks. handle() records device state as events arrive, and inputChanged() matches
 * each change against code tables built from the player's bindings. apply() then reads the held
 * keys and stick positions to set the movement axes and add stick look, while mouse look is added
 * straight from motion events. The tables are rebuilt whenever the binding service's version
 * differs from the one they were built for. While the service is capturing a new binding, a
 * matching press goes to it instead of the game.
 */
#include "platform/desktop/InputMapper.h"

#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/input/InputSystem.h"
#include "platform/input/OnScreenControls.h"
#include "platform/input/Pointers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Click.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Selectable.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace platform::desktop {
namespace {

constexpr float kMouseLookPerPixel = 0.12f; // look-axis units per pixel of mouse motion
constexpr float kStickLookScale = 6.f;      // look-axis units per frame at full right stick
constexpr float kStickDeadZone = 0.18f;     // of full deflection; worn sticks rest off centre
// Compared after the dead zone is rescaled, so the raw deflection has to pass about 0.18 + 0.6 *
// 0.82 = 0.67.
constexpr float kStickCaptured = 0.6f;      // deflection that picks a stick while rebinding
constexpr int kMousePointer = 0;            // the mouse is one pointer among the fingers

// The controller's buttons by SDL_GameControllerButton, as the options name them.
constexpr const char* kPadNames[] = {
    "A",  "B",  "X",  "Y",        "Back",       "Guide",      "Start",      "LS",
    "RS", "LB", "RB", "D-Pad Up", "D-Pad Down", "D-Pad Left", "D-Pad Right"};
constexpr const char* kMouseNames[] = {"",         "Mouse Left", "Mouse Middle", "Mouse Right",
                                       "Mouse X1", "Mouse X2"};

// Rescales what lies beyond the dead zone so the output starts at 0 instead of jumping to 0.18: a
// raw 0.59 gives (0.59 - 0.18) / 0.82 = 0.5. The clamp is for -32768, which would fall just below
// -1.
float stickValue(Sint16 raw) {
    const float v = std::clamp(static_cast<float>(raw) / 32767.f, -1.f, 1.f);
    if (std::abs(v) < kStickDeadZone) return 0;
    return (v - std::copysign(kStickDeadZone, v)) / (1 - kStickDeadZone);
}

int padCodeOf(const std::string& name) {
    for (int i = 0; i < static_cast<int>(std::size(kPadNames)); ++i)
        if (name == kPadNames[i]) return i;
    return -1;
}

// The result picks a pair of axis slots: stick n has x at 2n and y at 2n + 1.
int stickOf(const std::string& name) {
    if (name == "Left Stick") return 0;
    if (name == "Right Stick") return 1;
    return -1;
}

// Actions named here are held buttons that follow the key down and up. For the others null tells
// inputChanged() to treat a press as a single event.
const char* actionButton(BindAction a) {
    switch (a) {
    case BindAction::Jump:
        return "Jump";
    case BindAction::Run:
        return "Run";
    default:
        return nullptr;
    }
}

} // namespace

InputMapper::InputMapper(Engine& engine, ButtonBindings bindings)
    : engine_(engine), bindings_(std::move(bindings)),
      bindingService_(engine.service<InputBindingsService>()) {
    refreshTables();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return; // keyboard and mouse still work
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (auto* c = SDL_GameControllerOpen(i)) controllers_.push_back(c);
}

// Each list entry owns one open handle. They are closed before the subsystem that serves them is
// shut down.
InputMapper::~InputMapper() {
    for (auto* c : controllers_)
        SDL_GameControllerClose(c);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

InputSystem& InputMapper::input() {
    return engine_.service<InputSystem>();
}

// Translates binding names to numeric codes once, so that held() and inputChanged() compare
// integers instead of strings. Keyboard keys keep their SDL scancode, mouse buttons are shifted up
// by kMouseBase, and an unknown name leaves the slot at kNone.
void InputMapper::refreshTables() {
    tablesVersion_ = bindingService_.version();
    const InputBindings& b = bindingService_.bindings();
    for (std::size_t a = 0; a < kBindActionCount; ++a) {
        for (std::size_t s = 0; s < 2; ++s) {
            const std::string& name = b.keys[a][s];
            int code = kNone;
            // SDL counts mouse buttons from 1, so entry 0 is no button and is skipped.
            for (int m = 1; m < static_cast<int>(std::size(kMouseNames)); ++m)
                if (name == kMouseNames[m]) code = kMouseBase + m;
            if (code == kNone && !name.empty()) {
                const SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
                if (sc != SDL_SCANCODE_UNKNOWN) code = sc;
            }
            keyCodes_[a][s] = code;
        }
        padCodes_[a] = padCodeOf(b.pad[a]);
    }
    // A stick is bound as a whole through the MoveForward or Look slot. Its name is not among the
    // pad buttons, so padCodes_ holds -1 there and held() ignores it; apply() reads the stick
    // instead.
    moveStick_ = stickOf(b.pad[static_cast<std::size_t>(BindAction::MoveForward)]);
    lookStick_ = stickOf(b.pad[static_cast<std::size_t>(BindAction::Look)]);
    mouseLook_ = std::clamp(b.mouseSensitivity, 0.1f, 3.f);
    stickLook_ = std::clamp(b.stickSensitivity, 0.1f, 3.f);
    mouseInvert_ = b.mouseInvertY;
    stickInvert_ = b.stickInvertY;
}

// True while at least one of the action's two keys or its pad button is down. Mouse codes are
// tested first because they lie above the scancodes and index a different array.
bool InputMapper::held(BindAction action) const {
    const auto a = static_cast<std::size_t>(action);
    for (int code : keyCodes_[a]) {
        if (code >= kMouseBase) {
            if (mouseDown_[static_cast<std::size_t>(code - kMouseBase)]) return true;
        } else if (code >= 0 && keyDown_[static_cast<std::size_t>(code)]) {
            return true;
        }
    }
    return padCodes_[a] >= 0 && padDown_[static_cast<std::size_t>(padCodes_[a])];
}

// The view turns while the Look binding is held, or while the left button drags from a spot where
// the press hit no UI.
bool InputMapper::looking() const {
    return held(BindAction::Look) || (leftDown_ && capture_ == Capture::Look);
}

// Callers must update the device state before calling, because held() is read here. The code may
// be a scancode, a mouse code or a pad code below kNone; for the last, kNone - 1 - code gives back
// the button number.
void InputMapper::inputChanged(int code, bool down, bool repeat) {
    if (tablesVersion_ != bindingService_.version()) refreshTables();
    for (std::size_t a = 0; a < kBindActionCount; ++a) {
        const auto action = static_cast<BindAction>(a);
        const bool bound = keyCodes_[a][0] == code || keyCodes_[a][1] == code ||
                           (code <= kNone - 1 && padCodes_[a] == kNone - 1 - code);
        if (!bound) continue;
        if (const char* name = actionButton(action)) {
            // Sends the combined state, not this key's: with Jump on two keys, releasing one while
            // the other is down keeps Jump pressed.
            input().setButton(name, held(action), InputSource::Device);
        } else if (down && !repeat) {
            if (action == BindAction::Action) pressFirstReachable(bindings_.action);
            if (action == BindAction::Pause) pressFirstReachable(bindings_.pause);
            if (action == BindAction::Skip) pressFirstReachable(bindings_.skip);
        }
    }
}

void InputMapper::padButton(int button, bool down) {
    if (button < 0 || button >= static_cast<int>(padDown_.size())) return;
    // The captured press returns before padDown_ is set, so its release later matches the stored
    // state and is dropped too. Back cancels the capture and therefore cannot be bound.
    if (down && bindingService_.capturing() == BindDevice::Controller) {
        if (button == SDL_CONTROLLER_BUTTON_BACK)
            bindingService_.cancelCapture();
        else if (button < static_cast<int>(std::size(kPadNames)))
            bindingService_.offerCaptured(BindDevice::Controller, kPadNames[button]);
        return;
    }
    if (padDown_[static_cast<std::size_t>(button)] == down) return;
    padDown_[static_cast<std::size_t>(button)] = down;
    // Menu navigation is fixed and is sent besides the bound action, so rebinding a button does
    // not take it away from the menus.
    const char* nav = nullptr;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        nav = "UI Up";
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        nav = "UI Down";
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        nav = "UI Left";
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        nav = "UI Right";
        break;
    case SDL_CONTROLLER_BUTTON_A:
        nav = "Submit";
        break;
    case SDL_CONTROLLER_BUTTON_B:
        nav = "Cancel";
        break;
    default:
        break;
    }
    if (nav) input().setButton(nav, down, InputSource::Device);
    // Pad buttons take codes below kNone so they never meet a scancode.
    inputChanged(kNone - 1 - button, down, false);
}

// Walks the paths in order and clicks one button at most. An object that is absent, has no Button
// or refuses the click is passed over for the next path.
void InputMapper::pressFirstReachable(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        GameObject* go = findGameObject(path);
        const auto* button = go ? go->getComponent<Button>() : nullptr;
        if (button && ui::refusalOf(*button).empty()) {
            ui::click(path);
            return;
        }
    }
}

void InputMapper::pointerPressed(const UiPainter& ui) {
    GameObject* hit = ui.hitTest(pointer_);
    if (!hit) {
        // Nothing of the UI there: the drag turns the view, as a finger on the look pad would.
        capture_ = Capture::Look;
        return;
    }
    // The UI kit's pointer routing decides what the press does (a stick, a held button, a
    // Button clicked on release, a slider dragged); this side keeps what it needs for the looks.
    capture_ = hit->getComponent<OnScreenStick>() ? Capture::Stick : Capture::Ui;
    // The hit may be a child such as a label, so the pressed look goes to the control that
    // contains it, or to the hit itself if there is none.
    const Selectable* control = hit->getComponentInParent<Selectable>();
    captured_ = Ref<GameObject>(control ? &control->gameObject() : hit);
    input::pointerDown(kMousePointer, pointer_);
}

void InputMapper::pointerReleased() {
    // A press that turned the view never sent pointerDown, so it must not send pointerUp either.
    if (capture_ == Capture::Ui || capture_ == Capture::Stick) input::pointerUp(kMousePointer);
    for (const gui::DrawnButton& b : gui::drawnButtons())
        if (b.rect.contains(pointer_)) {
            // The click is given by position, so one call is enough even where several rectangles
            // overlap.
            gui::clickAt(pointer_);
            break;
        }
    capture_ = Capture::None;
    captured_ = nullptr;
}

void InputMapper::pointerMoved(const UiPainter& ui, Vector2 delta) {
    hovered_ = Ref<GameObject>(ui.hitTest(pointer_));
    if (looking() && (delta.x != 0 || delta.y != 0)) {
        // At sensitivity 1, a move of 10 pixels to the right adds 10 * 0.12 = 1.2 to the look
        // axis. Deltas add up over the events of a frame.
        const float k = kMouseLookPerPixel * mouseLook_;
        input().addAxisDelta("Mouse X", delta.x * k, InputSource::Device);
        // SDL's y grows downwards, so it is negated to make an upward move positive unless the
        // player inverts it.
        input().addAxisDelta("Mouse Y", (mouseInvert_ ? delta.y : -delta.y) * k,
                             InputSource::Device);
    }
    if (!leftDown_) return;
    if (capture_ == Capture::Ui || capture_ == Capture::Stick)
        input::pointerMove(kMousePointer, pointer_);
    // Dragging the on-screen stick counts as movement, just as keys and controller sticks do in
    // apply().
    if (capture_ == Capture::Stick) moved_ = true;
}

void InputMapper::handle(const SDL_Event& e, const UiPainter& ui) {
    if (tablesVersion_ != bindingService_.version()) refreshTables();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        SDL_Scancode sc = e.key.keysym.scancode;
        if (sc == SDL_SCANCODE_KP_ENTER) sc = SDL_SCANCODE_RETURN; // one key to the player
        if (sc < 0 || sc >= static_cast<int>(keyDown_.size())) break;
        // Auto-repeat is excluded so that a key still held from before the capture does not become
        // the answer.
        if (down && !e.key.repeat && bindingService_.capturing() == BindDevice::Keyboard) {
            if (sc == SDL_SCANCODE_ESCAPE)
                bindingService_.cancelCapture();
            else
                bindingService_.offerCaptured(BindDevice::Keyboard, SDL_GetScancodeName(sc));
            break; // the press was the player's answer, not a command to the game
        }
        if (!down && !keyDown_[static_cast<std::size_t>(sc)]) break; // its press was captured
        // Stored before inputChanged() runs, which asks held() for the new state.
        keyDown_[static_cast<std::size_t>(sc)] = down;
        const char* nav = nullptr;
        switch (sc) {
        case SDL_SCANCODE_UP:
            nav = "UI Up";
            break;
        case SDL_SCANCODE_DOWN:
            nav = "UI Down";
            break;
        case SDL_SCANCODE_LEFT:
            nav = "UI Left";
            break;
        case SDL_SCANCODE_RIGHT:
            nav = "UI Right";
            break;
        case SDL_SCANCODE_RETURN:
            nav = "Submit";
            break;
        case SDL_SCANCODE_ESCAPE:
            nav = "Cancel";
            break;
        default:
            break;
        }
        if (nav && !e.key.repeat) input().setButton(nav, down, InputSource::Device);
        inputChanged(sc, down, e.key.repeat != 0);
        break;
    }
    case SDL_MOUSEMOTION:
        pointer_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
        pointerMoved(ui, {static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        pointer_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const int button = e.button.button;
        if (button > 0 && button < static_cast<int>(std::size(kMouseNames))) {
            // The left button stays the UI's pointer, so a capture is answered with another one.
            if (down && button != SDL_BUTTON_LEFT &&
                bindingService_.capturing() == BindDevice::Keyboard) {
                bindingService_.offerCaptured(BindDevice::Keyboard, kMouseNames[button]);
                break;
            }
            // The left button passes here too, so it can drive a binding and still work the UI
            // pointer below. A release whose press was captured finds no change and is ignored.
            if (mouseDown_[static_cast<std::size_t>(button)] != down) {
                mouseDown_[static_cast<std::size_t>(button)] = down;
                inputChanged(kMouseBase + button, down, false);
            }
        }
        // Acts on changes only, so presses and releases of the pointer alternate.
        if (button != SDL_BUTTON_LEFT || down == leftDown_) break;
        leftDown_ = down;
        if (down)
            pointerPressed(ui);
        else
            pointerReleased();
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // In this event the id is a device index, as SDL_GameControllerOpen expects; on removal it
        // is an instance id, hence the different lookup below.
        if (auto* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        std::erase_if(controllers_, [&](_SDL_GameController* c) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which)
                return false;
            SDL_GameControllerClose(c);
            return true;
        });
        // A removed controller sends no further axis events, so its last deflection would
        // otherwise keep the character moving.
        sticks_.fill(0);
        break;
    case SDL_CONTROLLERAXISMOTION: {
        const float v = stickValue(e.caxis.value);
        const int axis = e.caxis.axis;
        // The triggers are numbered after the stick axes and are not used as sticks.
        if (axis > SDL_CONTROLLER_AXIS_RIGHTY) break;
        // Odd axes are vertical and SDL reports down as positive; the stored value has up as
        // positive.
        sticks_[static_cast<std::size_t>(axis)] = axis % 2 == 1 ? -v : v;
        if (bindingService_.capturing() == BindDevice::Controller && std::abs(v) > kStickCaptured)
            bindingService_.offerCaptured(BindDevice::Controller, axis < SDL_CONTROLLER_AXIS_RIGHTX
                                                                      ? "Left Stick"
                                                                      : "Right Stick");
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        padButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    default:
        break;
    }
}

// Sets movement from the current state rather than from events, so a key or stick held still keeps
// acting. Its look step is added per call, which makes one call per frame the expected pace.
void InputMapper::apply() {
    if (tablesVersion_ != bindingService_.version()) refreshTables();
    const auto axis = [&](BindAction plus, BindAction minus) {
        // Opposite keys held together cancel out to 0.
        return (held(plus) ? 1.f : 0.f) - (held(minus) ? 1.f : 0.f);
    };
    float h = axis(BindAction::MoveRight, BindAction::MoveLeft);
    float v = axis(BindAction::MoveForward, BindAction::MoveBack);
    if (moveStick_ >= 0) {
        h += sticks_[static_cast<std::size_t>(2 * moveStick_)];
        v += sticks_[static_cast<std::size_t>(2 * moveStick_ + 1)];
    }
    // Keys and stick add up: a full key plus half a stick is 1.5, cut to 1.
    h = std::clamp(h, -1.f, 1.f);
    v = std::clamp(v, -1.f, 1.f);
    input().setAxis("Horizontal", h, InputSource::Device);
    input().setAxis("Vertical", v, InputSource::Device);
    if (h != 0 || v != 0) moved_ = true;
    if (lookStick_ < 0) return;
    const float lx = sticks_[static_cast<std::size_t>(2 * lookStick_)];
    const float ly = sticks_[static_cast<std::size_t>(2 * lookStick_ + 1)];
    const float k = kStickLookScale * stickLook_;
    // Look is added as a delta, so it joins the mouse motion already added instead of replacing
    // it.
    if (lx != 0) input().addAxisDelta("Mouse X", lx * k, InputSource::Device);
    if (ly != 0)
        input().addAxisDelta("Mouse Y", (stickInvert_ ? -ly : ly) * k, InputSource::Device);
}

PointerLook InputMapper::pointerLook() const {
    // The second value is the pressed control; it is null while the drag belongs to a stick or
    // turns the view.
    return {hovered_.get(), leftDown_ && capture_ == Capture::Ui ? captured_.get() : nullptr};
}

} // namespace platform::desktop
