/*
 * Builds camera matrices for OpenGL's clip space, with depth from -1 at the near plane to 1 at the
 * far one; viewMatrix negates z, and both projections count on that.
 */
#include "platform/desktop/ViewMath.h"

#include <cmath>

namespace platform::desktop {

Matrix4x4 viewMatrix(Vector3 position, Quaternion rotation) {
    Matrix4x4 flipZ = Matrix4x4::identity;
    flipZ(2, 2) = -1;
    return flipZ * Matrix4x4::trs(position, rotation, Vector3::one).inverse();
}

Matrix4x4 perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    // Dividing by 360 halves the vertical angle while converting to radians: 90 degrees gives 1 /
    // tan(45) = 1.
    const float f = 1.f / std::tan(fovDegrees * 3.14159265f / 360.f);
    Matrix4x4 p;
    p(0, 0) = f / aspect;
    p(1, 1) = f;
    p(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
    p(2, 3) = 2 * farPlane * nearPlane / (nearPlane - farPlane);
    p(3, 2) = -1;
    return p;
}

Matrix4x4 orthographic(float halfExtent, float nearPlane, float farPlane) {
    Matrix4x4 p = Matrix4x4::identity;
    p(0, 0) = 1 / halfExtent;
    p(1, 1) = 1 / halfExtent;
    p(2, 2) = -2 / (farPlane - nearPlane);
    p(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return p;
}

} // namespace platform::desktop
