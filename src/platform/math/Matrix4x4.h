#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <array>

namespace platform {

// A 4x4 matrix stored column by column: element (row, column) is m[column * 4 + row]. Points
// are columns multiplied on the right, so (a * b) applies b first. Default-constructed it is
// the zero matrix.
struct Matrix4x4 {
    std::array<float, 16> m{};

    static const Matrix4x4 identity;

    constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }
    constexpr float& operator()(int row, int column) { return m[column * 4 + row]; }

    // Scale, then rotate, then translate.
    static Matrix4x4 trs(Vector3 position, Quaternion rotation, Vector3 scale);
    // The zero matrix when this one is singular (for example a zero scale), so that callers get
    // a degenerate but finite result instead of NaNs.
    Matrix4x4 inverse() const;
    Matrix4x4 operator*(const Matrix4x4& rhs) const;
    // Full projective transform, divided by the resulting w.
    Vector3 multiplyPoint(Vector3 point) const;
    // Affine transform: the bottom row is ignored.
    Vector3 multiplyPoint3x4(Vector3 point) const;
    // Rotation and scale only, no translation.
    Vector3 multiplyVector(Vector3 vector) const;
    Vector3 getPosition() const { return {m[12], m[13], m[14]}; }
};

inline constexpr Matrix4x4 Matrix4x4::identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

} // namespace platform
