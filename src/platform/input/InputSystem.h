#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;

// Where a value comes from. Each source keeps its own values; a frame reads the strongest axis
// value and a button held or pressed by any source.
enum class InputSource { Scenario, Device, OnScreen };
inline constexpr int inputSourceCount = 3;

struct AxisSettings {
    // Time constant of the exponential smoothing getAxis applies; 0 makes getAxis the raw value.
    float smoothTime = 0;
    // Raw values are clamped to [-1, 1] (sticks, keys); look deltas may go beyond.
    bool unitRange = true;
};

// The named virtual axes and buttons of one engine. Sources write at any time; the values a
// frame reads are latched once, in the frame's input phase, so every reader of a frame agrees.
class InputSystem {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // "Horizontal", "Vertical" (raw), "Mouse X", "Mouse Y" (smoothed), the buttons "Jump" and
    // "Run" and the menu buttons "UI Up", "UI Down", "UI Left", "UI Right", "Submit", "Cancel"
    // exist from the start; more can be defined.
    void defineAxis(std::string name, AxisSettings settings);
    void defineButton(std::string name);
    bool hasAxis(std::string_view name) const;
    bool hasButton(std::string_view name) const;

    // Held until changed.
    void setAxis(std::string_view name, float value, InputSource source = InputSource::Scenario);
    // Added to the next latched value only (mouse motion, touch drags), then gone.
    void addAxisDelta(std::string_view name, float delta, InputSource source);
    // Held until released; a press and release between two frames still counts as a press.
    void setButton(std::string_view name, bool held, InputSource source);
    // Pressed for one frame (a scenario's tap): down and held in the next latched frame only.
    void pressButton(std::string_view name);

    float getAxis(std::string_view name) const;
    float getAxisRaw(std::string_view name) const;
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;

    // The latched values by index, in definition order (session recorders read every frame's
    // input this way): index from 0 to axisCount() - 1 or buttonCount() - 1, unchecked.
    std::size_t axisCount() const { return axes_.size(); }
    const std::string& axisName(std::size_t i) const { return axes_[i].name; }
    float axisRawAt(std::size_t i) const { return axes_[i].raw; }
    std::size_t buttonCount() const { return buttons_.size(); }
    const std::string& buttonName(std::size_t i) const { return buttons_[i].name; }
    bool buttonAt(std::size_t i) const { return buttons_[i].pressed; }
    bool buttonDownAt(std::size_t i) const { return buttons_[i].down; }

private:
    struct Axis {
        std::string name;
        AxisSettings settings;
        std::array<float, inputSourceCount> held{};
        std::array<float, inputSourceCount> delta{};
        float raw = 0;
        float smoothed = 0;
    };
    struct Button {
        std::string name;
        std::array<bool, inputSourceCount> held{};
        int presses = 0; // presses since the last latch
        bool pressed = false;
        bool down = false;
    };

    void latch(float dt);
    Axis* axis(std::string_view name, std::string_view use);
    const Axis* axis(std::string_view name, std::string_view use) const;
    Button* button(std::string_view name, std::string_view use);
    const Button* button(std::string_view name, std::string_view use) const;
    bool finite(std::string_view name, float value) const;
    void reportOnce(const std::string& key, const std::string& message) const;

    Engine& engine_;
    int system_ = 0;
    std::vector<Axis> axes_;
    std::vector<Button> buttons_;
    mutable std::set<std::string, std::less<>> reported_;
};

} // namespace platform
