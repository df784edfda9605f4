#pragma once

// The player's options at a desktop: sound volumes, controls, camera and picture, accessibility.
// Plain data with its limits; they live in their own file (OptionsFile.h), never in the game's
// integer settings, so nothing the game reads there changes meaning. Any game or app code may
// include it.

#include "platform/input/Bindings.h"

#include <string>
#include <vector>

namespace options {

enum class ShadowSetting { Off, Low, High };
enum class TextSize { Normal, Large, Largest };

struct GameOptions {
    // Sound, percent. The stored "sound" setting (1: off) still silences both.
    int musicVolume = 100;
    int effectsVolume = 100;
    // Controls: bindings, look sensitivity and inversion for the mouse and the stick.
    platform::InputBindings bindings = platform::defaultBindings();
    int controlsSize = 100;    // on-screen controls, percent of their laid-out size, 50-150
    int controlsOpacity = 100; // percent, 20-100
    // Camera and picture.
    int fovOffset = 0; // degrees added to every shot, -10 to 10
    bool cameraShake = true;
    bool fullscreen = false;
    bool vsync = true;
    int frameCap = 0; // frames per second, 0 (none) or 30-240
    ShadowSetting shadows = ShadowSetting::High;
    int renderScale = 100; // percent, 50-100
    // Accessibility.
    TextSize textSize = TextSize::Normal;
    bool highContrast = false;
    bool instantDialogue = false; // lines shown whole instead of typed one character a frame

    bool operator==(const GameOptions&) const = default;
};

// The limits, for the panel's steppers and the file's checks.
struct IntRange {
    int min, max, step;
};
inline constexpr IntRange kVolumeRange{0, 100, 10};
inline constexpr IntRange kControlsSizeRange{50, 150, 10};
inline constexpr IntRange kControlsOpacityRange{20, 100, 10};
inline constexpr IntRange kFovRange{-10, 10, 1};
inline constexpr IntRange kFrameCapRange{30, 240, 30}; // 0 lies below: no cap
inline constexpr IntRange kRenderScaleRange{50, 100, 5};
inline constexpr float kMinSensitivity = 0.1f, kMaxSensitivity = 3.f;

// The text-size step as a factor of the laid-out font size: 1, 1.25, 1.5.
float textScale(TextSize size);

// Puts every value inside its limits; each value moved is named in `warnings` with what it became
// ("musicVolume 250 is out of range 0-100; 100 is used").
void clampOptions(GameOptions& o, std::vector<std::string>& warnings);

} // namespace options
