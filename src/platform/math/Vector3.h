#pragma once

#include "platform/math/Mathf.h"
#include "platform/math/Vector2.h"

namespace platform {

// A 3D vector in a left-handed, y-up, z-forward space.
struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
    constexpr Vector3(float x, float y) : x(x), y(y) {}
    constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y) {}

    static const Vector3 zero, one, up, down, left, right, forward, back;

    // 0, 1, 2 for x, y, z; any other index throws std::out_of_range.
    constexpr float operator[](int index) const {
        switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        default:
            throwIndexOutOfRange(index);
        }
    }
    constexpr float& operator[](int index) {
        switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        default:
            throwIndexOutOfRange(index);
        }
    }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const;
    // The zero vector when the length is 1e-5 or less.
    Vector3 normalized() const;

    static constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // In this left-handed space cross(right, up) == forward.
    static constexpr Vector3 cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(Vector3 a, Vector3 b);
    static constexpr Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 lerp(Vector3 a, Vector3 b, float t) {
        return lerpUnclamped(a, b, Mathf::clamp01(t));
    }
    // Moves by at most maxDistanceDelta and lands exactly on target instead of overshooting it.
    static Vector3 moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    // Unsigned angle in degrees, in [0, 180]; 0 when either vector is (nearly) zero.
    static float angle(Vector3 from, Vector3 to);
    // angle(from, to), negative when the turn is clockwise seen along axis.
    static float signedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // The zero vector for a (nearly) zero onNormal.
    static Vector3 project(Vector3 vector, Vector3 onNormal);
    // The vector unchanged for a (nearly) zero planeNormal.
    static Vector3 projectOnPlane(Vector3 vector, Vector3 planeNormal);
    static constexpr Vector3 scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static Vector3 clampMagnitude(Vector3 vector, float maxLength);
    static Vector3 min(Vector3 a, Vector3 b);
    static Vector3 max(Vector3 a, Vector3 b);
    // Per-call step of a critically damped spring (see Mathf::smoothDamp); the change is limited
    // in length to maxSpeed * smoothTime and the result never passes target.
    static Vector3 smoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                              float maxSpeed, float deltaTime);

    constexpr Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend constexpr Vector3 operator-(Vector3 v) { return {-v.x, -v.y, -v.z}; }
    friend constexpr Vector3 operator*(Vector3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
    friend constexpr Vector3 operator*(float s, Vector3 v) { return {v.x * s, v.y * s, v.z * s}; }
    friend constexpr Vector3 operator/(Vector3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }
    // Approximate: positions that differ by less than 1e-5 in length are equal.
    friend constexpr bool operator==(Vector3 a, Vector3 b) {
        return (a - b).sqrMagnitude() < 1e-10f;
    }
    friend constexpr bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

private:
    [[noreturn]] static void throwIndexOutOfRange(int index);
};

inline constexpr Vector3 Vector3::zero{0, 0, 0};
inline constexpr Vector3 Vector3::one{1, 1, 1};
inline constexpr Vector3 Vector3::up{0, 1, 0};
inline constexpr Vector3 Vector3::down{0, -1, 0};
inline constexpr Vector3 Vector3::left{-1, 0, 0};
inline constexpr Vector3 Vector3::right{1, 0, 0};
inline constexpr Vector3 Vector3::forward{0, 0, 1};
inline constexpr Vector3 Vector3::back{0, 0, -1};

} // namespace platform
