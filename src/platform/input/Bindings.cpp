#include "platform/input/Bindings.h"

#include <utility>

namespace platform {
namespace {

constexpr std::array<const char*, kBindActionCount> kLabels = {
    "Move forward", "Move back", "Move left", "Move right", "Look",
    "Jump",         "Run",       "Action",    "Pause",      "Skip"};

bool movesAlone(BindAction a) {
    return a == BindAction::MoveForward || a == BindAction::Look;
}

} // namespace

const char* bindActionLabel(BindAction action) {
    return kLabels[static_cast<std::size_t>(action)];
}

bool controllerBinds(BindAction action) {
    return action != BindAction::MoveBack && action != BindAction::MoveLeft &&
           action != BindAction::MoveRight;
}

bool isStickName(std::string_view name) {
    return name == "Left Stick" || name == "Right Stick";
}

InputBindings defaultBindings() {
    InputBindings b;
    const auto set = [&](BindAction a, std::string k0, std::string k1, std::string pad) {
        const auto i = static_cast<std::size_t>(a);
        b.keys[i] = {std::move(k0), std::move(k1)};
        b.pad[i] = std::move(pad);
    };
    set(BindAction::MoveForward, "W", "Up", "Left Stick");
    set(BindAction::MoveBack, "S", "Down", "");
    set(BindAction::MoveLeft, "A", "Left", "");
    set(BindAction::MoveRight, "D", "Right", "");
    set(BindAction::Look, "Mouse Right", "", "Right Stick");
    set(BindAction::Jump, "Space", "", "A");
    set(BindAction::Run, "Left Shift", "Right Shift", "B");
    set(BindAction::Action, "E", "Return", "X");
    set(BindAction::Pause, "Escape", "", "Start");
    set(BindAction::Skip, "Tab", "", "Y");
    return b;
}

std::string keysText(const InputBindings& b, BindAction action) {
    const auto& k = b.keys[static_cast<std::size_t>(action)];
    if (k[0].empty() && k[1].empty()) return "-";
    if (k[0].empty() || k[1].empty()) return k[0] + k[1];
    return k[0] + " / " + k[1];
}

std::string shortKeyName(const std::string& key) {
    static const std::pair<const char*, const char*> kShort[] = {{"Left Shift", "Shift"},
                                                                 {"Right Shift", "Shift"},
                                                                 {"Escape", "Esc"},
                                                                 {"Return", "Enter"},
                                                                 {"Mouse Right", "Right mouse"},
                                                                 {"Mouse Left", "Left mouse"},
                                                                 {"Mouse Middle", "Middle mouse"}};
    for (const auto& [name, shown] : kShort)
        if (key == name) return shown;
    return key;
}

std::string controlsHint(const InputBindings& b) {
    // The first key of each action, so the line stays as short as the screen is wide.
    const auto first = [&](BindAction a) {
        const auto& k = b.keys[static_cast<std::size_t>(a)];
        return shortKeyName(k[0].empty() ? k[1] : k[0]);
    };
    std::string move;
    bool letters = true;
    for (BindAction a : {BindAction::MoveForward, BindAction::MoveLeft, BindAction::MoveBack,
                         BindAction::MoveRight})
        letters = letters && first(a).size() == 1;
    for (BindAction a : {BindAction::MoveForward, BindAction::MoveLeft, BindAction::MoveBack,
                         BindAction::MoveRight}) {
        const std::string k = first(a).empty() ? "-" : first(a);
        move += (move.empty() || letters ? "" : " ") + k;
    }
    std::string hint = move + ": move";
    const std::pair<BindAction, const char*> rest[] = {
        {BindAction::Look, "look"},     {BindAction::Jump, "jump"},   {BindAction::Run, "run"},
        {BindAction::Action, "action"}, {BindAction::Pause, "pause"}, {BindAction::Skip, "skip"}};
    for (const auto& [action, what] : rest)
        hint += "   " + (first(action).empty() ? std::string("-") : first(action)) + ": " + what;
    return hint;
}

std::optional<BindingConflict> findConflict(const InputBindings& b, BindDevice device,
                                            BindAction action, int slot, std::string_view input) {
    if (input.empty()) return std::nullopt;
    for (int a = 0; a < kBindActionCount; ++a) {
        const auto other = static_cast<BindAction>(a);
        if (device == BindDevice::Keyboard) {
            for (int s = 0; s < 2; ++s)
                if ((other != action || s != slot) &&
                    b.keys[static_cast<std::size_t>(a)][static_cast<std::size_t>(s)] == input)
                    return BindingConflict{other, s};
        } else if (other != action && b.pad[static_cast<std::size_t>(a)] == input) {
            return BindingConflict{other, 0};
        }
    }
    return std::nullopt;
}

bool bindInput(InputBindings& b, BindDevice device, BindAction action, int slot,
               const std::string& input) {
    const auto i = static_cast<std::size_t>(action);
    if (device == BindDevice::Controller) {
        if (!controllerBinds(action) || slot != 0) return false;
        if (isStickName(input) != movesAlone(action)) return false;
        const auto conflict = findConflict(b, device, action, 0, input);
        if (conflict) b.pad[static_cast<std::size_t>(conflict->action)] = b.pad[i];
        b.pad[i] = input;
        return true;
    }
    if (slot < 0 || slot > 1 || isStickName(input)) return false;
    std::string& here = b.keys[i][static_cast<std::size_t>(slot)];
    if (const auto conflict = findConflict(b, device, action, slot, input))
        b.keys[static_cast<std::size_t>(conflict->action)]
              [static_cast<std::size_t>(conflict->slot)] = here;
    here = input;
    return true;
}

void InputBindingsService::setBindings(const InputBindings& b) {
    bindings_ = b;
    ++version_;
}

void InputBindingsService::beginCapture(BindDevice device) {
    capturing_ = device;
    captured_.reset();
}

void InputBindingsService::cancelCapture() {
    capturing_.reset();
}

bool InputBindingsService::offerCaptured(BindDevice device, std::string input) {
    if (capturing_ != device) return false;
    capturing_.reset();
    captured_ = std::move(input);
    return true;
}

std::optional<std::string> InputBindingsService::takeCaptured() {
    return std::exchange(captured_, std::nullopt);
}

} // namespace platform
