#pragma once

#include "platform/math/Mathf.h"

namespace platform {

// A 2D vector (screen positions, UI sizes, stick axes).
struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    static const Vector2 zero, one, up, down, left, right;

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const;
    // The zero vector when the length is too small to give a direction.
    Vector2 normalized() const;

    static constexpr float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vector2 a, Vector2 b);
    static constexpr Vector2 lerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 lerp(Vector2 a, Vector2 b, float t) {
        return lerpUnclamped(a, b, Mathf::clamp01(t));
    }
    // Moves by at most maxDistanceDelta and lands exactly on target instead of overshooting it.
    static Vector2 moveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);

    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 v) { return {-v.x, -v.y}; }
    friend constexpr Vector2 operator*(Vector2 v, float s) { return {v.x * s, v.y * s}; }
    friend constexpr Vector2 operator*(float s, Vector2 v) { return {v.x * s, v.y * s}; }
    friend constexpr Vector2 operator/(Vector2 v, float s) { return {v.x / s, v.y / s}; }
    // Approximate, like Vector3: the squared length of the difference is below 1e-10.
    friend constexpr bool operator==(Vector2 a, Vector2 b) {
        return (a - b).sqrMagnitude() < 1e-10f;
    }
    friend constexpr bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }
};

inline constexpr Vector2 Vector2::zero{0, 0};
inline constexpr Vector2 Vector2::one{1, 1};
inline constexpr Vector2 Vector2::up{0, 1};
inline constexpr Vector2 Vector2::down{0, -1};
inline constexpr Vector2 Vector2::left{-1, 0};
inline constexpr Vector2 Vector2::right{1, 0};

} // namespace platform
