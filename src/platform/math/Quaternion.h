#pragma once

#include "platform/math/Vector3.h"

namespace platform {

// A rotation. Angles are in degrees; Euler angles apply z first, then x, then y (roll, pitch,
// yaw), each about the fixed world axes, so euler(x, y, z) == yaw * pitch * roll.
struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static const Quaternion identity;

    static Quaternion euler(Vector3 degrees);
    static Quaternion euler(float x, float y, float z);
    // Euler angles in degrees that give this rotation, each in [0, 360); x stays within
    // [0, 90] or [270, 360), and at +-90 pitch the roll is folded into the yaw (z == 0).
    Vector3 eulerAngles() const;
    // The identity for a (nearly) zero axis.
    static Quaternion angleAxis(float degrees, Vector3 axis);
    // Turns forward (+z) onto `forward` with +y as close to `up` as possible. The identity for a
    // zero forward; when up is parallel to forward, the shortest turn from +z onto forward.
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up);
    // The shortest turn from one direction onto another; for opposite directions a half turn
    // about the vertical axis, or about +x when the directions are vertical.
    static Quaternion fromToRotation(Vector3 from, Vector3 to);
    // Spherical interpolation along the shorter path; t clamped to [0, 1].
    static Quaternion slerp(Quaternion a, Quaternion b, float t);
    static Quaternion slerpUnclamped(Quaternion a, Quaternion b, float t);
    // Normalized linear interpolation along the shorter path; t clamped to [0, 1].
    static Quaternion lerp(Quaternion a, Quaternion b, float t);
    // Angle in degrees between two rotations; 0 when they are equal (as operator== sees it).
    static float angle(Quaternion a, Quaternion b);
    // Turns from towards to by at most maxDegrees, without passing it.
    static Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    static Quaternion inverse(Quaternion q);
    Quaternion inverse() const { return inverse(*this); }
    static constexpr float dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The identity when the length is (nearly) zero.
    Quaternion normalized() const;

    // Applies rhs first, then this rotation.
    Quaternion operator*(Quaternion rhs) const;
    Vector3 operator*(Vector3 v) const;
    // Approximate, and true for q and -q, which are the same rotation.
    friend constexpr bool operator==(Quaternion a, Quaternion b) {
        const float d = dot(a, b);
        return (d < 0.0f ? -d : d) > 1.0f - 1e-6f;
    }
    friend constexpr bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }
};

inline constexpr Quaternion Quaternion::identity{0, 0, 0, 1};

} // namespace platform
