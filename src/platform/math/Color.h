#pragma once

#include "platform/math/Mathf.h"

namespace platform {

// Linear RGBA, each channel nominally in [0, 1]; arithmetic does not clamp.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1) : r(r), g(g), b(b), a(a) {}

    static const Color white, black, clear, red, green, blue, yellow, gray;

    static constexpr Color lerpUnclamped(Color from, Color to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }
    // All four channels, alpha included; t clamped to [0, 1].
    static constexpr Color lerp(Color from, Color to, float t) {
        return lerpUnclamped(from, to, Mathf::clamp01(t));
    }

    friend constexpr Color operator+(Color x, Color y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend constexpr Color operator-(Color x, Color y) {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
    // Channel by channel, as a tint.
    friend constexpr Color operator*(Color x, Color y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator*(Color c, float s) {
        return {c.r * s, c.g * s, c.b * s, c.a * s};
    }
    friend constexpr Color operator*(float s, Color c) { return c * s; }
    friend constexpr Color operator/(Color c, float s) {
        return {c.r / s, c.g / s, c.b / s, c.a / s};
    }
    // Approximate, like the vectors: the squared distance of the channels is below 1e-10.
    friend constexpr bool operator==(Color x, Color y) {
        const Color d = x - y;
        return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
    }
    friend constexpr bool operator!=(Color x, Color y) { return !(x == y); }
};

inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::clear{0, 0, 0, 0};
inline constexpr Color Color::red{1, 0, 0, 1};
inline constexpr Color Color::green{0, 1, 0, 1};
inline constexpr Color Color::blue{0, 0, 1, 1};
// The engine's yellow is a warm one, (255, 235, 4) in 8-bit channels, not pure (1, 1, 0).
inline constexpr Color Color::yellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1};

} // namespace platform
