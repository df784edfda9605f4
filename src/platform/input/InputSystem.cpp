#include "platform/input/InputSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// The look axes settle within a few frames, so a touch drag turns the view without jitter.
constexpr float lookSmoothTime = 0.1f;
// Below this gap the smoothed value lands on the raw one instead of creeping towards it forever.
constexpr float smoothSnap = 1e-3f;

std::size_t index(InputSource source) {
    return static_cast<std::size_t>(source);
}

template <class List> std::string namesOf(const List& list) {
    std::string out;
    for (const auto& item : list)
        out += (out.empty() ? "\"" : ", \"") + item.name + "\"";
    return out;
}

} // namespace

InputSystem::InputSystem(Engine& engine) : engine_(engine) {
    defineAxis("Horizontal", {});
    defineAxis("Vertical", {});
    defineAxis("Mouse X", {lookSmoothTime, false});
    defineAxis("Mouse Y", {lookSmoothTime, false});
    defineButton("Jump");
    defineButton("Run");
    // Menu navigation, fed by the arrows, Return and Escape and a controller's pad, A and B; they
    // are not rebindable, so a menu can always be left.
    for (const char* nav : {"UI Up", "UI Down", "UI Left", "UI Right", "Submit", "Cancel"})
        defineButton(nav);
    system_ =
        engine_.addSystem(FramePhase::Input, [this] { latch(engine_.time().unscaledDeltaTime); });
}

InputSystem::~InputSystem() {
    engine_.removeSystem(system_);
}

void InputSystem::defineAxis(std::string name, AxisSettings settings) {
    if (Axis* existing = axis(name, {})) {
        existing->settings = settings;
        return;
    }
    axes_.push_back({std::move(name), settings});
}

void InputSystem::defineButton(std::string name) {
    if (!hasButton(name)) buttons_.push_back({std::move(name)});
}

bool InputSystem::hasAxis(std::string_view name) const {
    return std::ranges::any_of(axes_, [&](const Axis& a) { return a.name == name; });
}

bool InputSystem::hasButton(std::string_view name) const {
    return std::ranges::any_of(buttons_, [&](const Button& b) { return b.name == name; });
}

void InputSystem::setAxis(std::string_view name, float value, InputSource source) {
    if (Axis* a = axis(name, "set"); a && finite(name, value)) a->held[index(source)] = value;
}

void InputSystem::addAxisDelta(std::string_view name, float delta, InputSource source) {
    if (Axis* a = axis(name, "move"); a && finite(name, delta)) a->delta[index(source)] += delta;
}

void InputSystem::setButton(std::string_view name, bool held, InputSource source) {
    Button* b = button(name, "hold");
    if (!b) return;
    if (held && !b->held[index(source)]) ++b->presses;
    b->held[index(source)] = held;
}

void InputSystem::pressButton(std::string_view name) {
    if (Button* b = button(name, "press")) ++b->presses;
}

float InputSystem::getAxis(std::string_view name) const {
    const Axis* a = axis(name, "read");
    return a ? a->smoothed : 0.f;
}

float InputSystem::getAxisRaw(std::string_view name) const {
    const Axis* a = axis(name, "read");
    return a ? a->raw : 0.f;
}

bool InputSystem::getButton(std::string_view name) const {
    const Button* b = button(name, "read");
    return b && b->pressed;
}

bool InputSystem::getButtonDown(std::string_view name) const {
    const Button* b = button(name, "read");
    return b && b->down;
}

void InputSystem::latch(float dt) {
    for (Axis& a : axes_) {
        float raw = 0;
        for (int s = 0; s < inputSourceCount; ++s) {
            const float v = a.held[s] + a.delta[s];
            if (std::abs(v) > std::abs(raw)) raw = v;
            a.delta[s] = 0;
        }
        a.raw = a.settings.unitRange ? Mathf::clamp(raw, -1.f, 1.f) : raw;
        if (a.settings.smoothTime <= 0) {
            a.smoothed = a.raw;
        } else {
            a.smoothed += (a.raw - a.smoothed) * (1 - std::exp(-dt / a.settings.smoothTime));
            if (std::abs(a.raw - a.smoothed) < smoothSnap) a.smoothed = a.raw;
        }
    }
    for (Button& b : buttons_) {
        const bool held = std::ranges::any_of(b.held, [](bool h) { return h; });
        b.down = b.presses > 0;
        b.pressed = held || b.down;
        b.presses = 0;
    }
}

InputSystem::Axis* InputSystem::axis(std::string_view name, std::string_view use) {
    return const_cast<Axis*>(std::as_const(*this).axis(name, use));
}

const InputSystem::Axis* InputSystem::axis(std::string_view name, std::string_view use) const {
    for (const Axis& a : axes_)
        if (a.name == name) return &a;
    if (!use.empty())
        reportOnce("axis:" + std::string(name),
                   "Input: cannot " + std::string(use) + " axis \"" + std::string(name) +
                       "\": no such axis (axes: " + namesOf(axes_) + ")");
    return nullptr;
}

InputSystem::Button* InputSystem::button(std::string_view name, std::string_view use) {
    return const_cast<Button*>(std::as_const(*this).button(name, use));
}

const InputSystem::Button* InputSystem::button(std::string_view name, std::string_view use) const {
    for (const Button& b : buttons_)
        if (b.name == name) return &b;
    reportOnce("button:" + std::string(name),
               "Input: cannot " + std::string(use) + " button \"" + std::string(name) +
                   "\": no such button (buttons: " + namesOf(buttons_) + ")");
    return nullptr;
}

bool InputSystem::finite(std::string_view name, float value) const {
    if (std::isfinite(value)) return true;
    logWarning("Input: axis \"" + std::string(name) + "\" was given a value that is not a " +
               "finite number; the value is ignored");
    return false;
}

void InputSystem::reportOnce(const std::string& key, const std::string& message) const {
    if (reported_.insert(key).second) logError(message);
}

} // namespace platform
