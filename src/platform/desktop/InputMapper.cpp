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

enum Key { Left, Right, Up, Down, LeftAlt, RightAlt, UpAlt, DownAlt };
constexpr float kMouseLookPerPixel = 0.12f; // look-axis units per pixel of mouse motion
constexpr float kStickLookScale = 6.f;      // look-axis units per frame at full right stick
constexpr float kStickDeadZone = 0.18f;     // of full deflection; worn sticks rest off centre
constexpr int kMousePointer = 0;            // the mouse is one pointer among the fingers

float stickValue(Sint16 raw) {
    const float v = std::clamp(static_cast<float>(raw) / 32767.f, -1.f, 1.f);
    if (std::abs(v) < kStickDeadZone) return 0;
    return (v - std::copysign(kStickDeadZone, v)) / (1 - kStickDeadZone);
}

} // namespace

InputMapper::InputMapper(Engine& engine, ButtonBindings bindings)
    : engine_(engine), bindings_(std::move(bindings)) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return; // keyboard and mouse still work
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (auto* c = SDL_GameControllerOpen(i)) controllers_.push_back(c);
}

InputMapper::~InputMapper() {
    for (auto* c : controllers_)
        SDL_GameControllerClose(c);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

InputSystem& InputMapper::input() {
    return engine_.service<InputSystem>();
}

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
    // Button clicked on release); this side keeps what it needs for the looks.
    capture_ = hit->getComponent<OnScreenStick>() ? Capture::Stick : Capture::Ui;
    const Selectable* control = hit->getComponentInParent<Selectable>();
    captured_ = Ref<GameObject>(control ? &control->gameObject() : hit);
    input::pointerDown(kMousePointer, pointer_);
}

void InputMapper::pointerReleased() {
    if (capture_ == Capture::Ui || capture_ == Capture::Stick) input::pointerUp(kMousePointer);
    for (const gui::DrawnButton& b : gui::drawnButtons())
        if (b.rect.contains(pointer_)) {
            gui::clickAt(pointer_);
            break;
        }
    capture_ = Capture::None;
    captured_ = nullptr;
}

void InputMapper::pointerMoved(const UiPainter& ui, Vector2 delta) {
    hovered_ = Ref<GameObject>(ui.hitTest(pointer_));
    const bool look = rightDown_ || (leftDown_ && capture_ == Capture::Look);
    if (look && (delta.x != 0 || delta.y != 0)) {
        input().addAxisDelta("Mouse X", delta.x * kMouseLookPerPixel, InputSource::Device);
        input().addAxisDelta("Mouse Y", -delta.y * kMouseLookPerPixel, InputSource::Device);
    }
    if (!leftDown_) return;
    if (capture_ == Capture::Ui || capture_ == Capture::Stick)
        input::pointerMove(kMousePointer, pointer_);
    if (capture_ == Capture::Stick) moved_ = true;
}

void InputMapper::handle(const SDL_Event& e, const UiPainter& ui) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_A:
            keys_[Left] = down;
            break;
        case SDL_SCANCODE_LEFT:
            keys_[LeftAlt] = down;
            break;
        case SDL_SCANCODE_D:
            keys_[Right] = down;
            break;
        case SDL_SCANCODE_RIGHT:
            keys_[RightAlt] = down;
            break;
        case SDL_SCANCODE_W:
            keys_[Up] = down;
            break;
        case SDL_SCANCODE_UP:
            keys_[UpAlt] = down;
            break;
        case SDL_SCANCODE_S:
            keys_[Down] = down;
            break;
        case SDL_SCANCODE_DOWN:
            keys_[DownAlt] = down;
            break;
        case SDL_SCANCODE_SPACE:
            input().setButton("Jump", down, InputSource::Device);
            break;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            input().setButton("Run", down, InputSource::Device);
            break;
        case SDL_SCANCODE_E:
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            if (down && !e.key.repeat) pressFirstReachable(bindings_.action);
            break;
        case SDL_SCANCODE_ESCAPE:
            if (down && !e.key.repeat) pressFirstReachable(bindings_.pause);
            break;
        default:
            break;
        }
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
        if (e.button.button == SDL_BUTTON_RIGHT) rightDown_ = down;
        if (e.button.button != SDL_BUTTON_LEFT || down == leftDown_) break;
        leftDown_ = down;
        if (down)
            pointerPressed(ui);
        else
            pointerReleased();
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        if (auto* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        std::erase_if(controllers_, [&](_SDL_GameController* c) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which)
                return false;
            SDL_GameControllerClose(c);
            return true;
        });
        sticks_.fill(0);
        break;
    case SDL_CONTROLLERAXISMOTION: {
        const float v = stickValue(e.caxis.value);
        switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            sticks_[0] = v;
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            sticks_[1] = -v;
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            sticks_[2] = v;
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            sticks_[3] = -v;
            break;
        default:
            break;
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
            input().setButton("Jump", down, InputSource::Device);
            break;
        case SDL_CONTROLLER_BUTTON_B:
            input().setButton("Run", down, InputSource::Device);
            break;
        case SDL_CONTROLLER_BUTTON_X:
            if (down) pressFirstReachable(bindings_.action);
            break;
        case SDL_CONTROLLER_BUTTON_START:
            if (down) pressFirstReachable(bindings_.pause);
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
}

void InputMapper::apply() {
    const auto held = [&](Key a, Key b) { return keys_[a] || keys_[b] ? 1.f : 0.f; };
    const float h = std::clamp(held(Right, RightAlt) - held(Left, LeftAlt) + sticks_[0], -1.f, 1.f);
    const float v = std::clamp(held(Up, UpAlt) - held(Down, DownAlt) + sticks_[1], -1.f, 1.f);
    input().setAxis("Horizontal", h, InputSource::Device);
    input().setAxis("Vertical", v, InputSource::Device);
    if (h != 0 || v != 0) moved_ = true;
    if (sticks_[2] != 0)
        input().addAxisDelta("Mouse X", sticks_[2] * kStickLookScale, InputSource::Device);
    if (sticks_[3] != 0)
        input().addAxisDelta("Mouse Y", sticks_[3] * kStickLookScale, InputSource::Device);
}

PointerLook InputMapper::pointerLook() const {
    return {hovered_.get(), leftDown_ && capture_ == Capture::Ui ? captured_.get() : nullptr};
}

} // namespace platform::desktop
