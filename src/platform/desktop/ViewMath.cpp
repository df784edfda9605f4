#include "platform/desktop/ViewMath.h"

#include <algorithm>
#include <cmath>

namespace platform::desktop {

Matrix4x4 viewMatrix(Vector3 position, Quaternion rotation) {
    Matrix4x4 flipZ = Matrix4x4::identity;
    flipZ(2, 2) = -1;
    return flipZ * Matrix4x4::trs(position, rotation, Vector3::one).inverse();
}

Matrix4x4 perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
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

Bounds boundsOf(const std::vector<Vector3>& positions) {
    if (positions.empty()) return {};
    Vector3 lo = positions.front(), hi = lo;
    for (Vector3 p : positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

Frustum frustumOf(const Matrix4x4& viewProjection) {
    // A clip-space point is inside when -w <= x, y, z <= w: each bound is the last row plus or
    // minus another row of the matrix.
    Frustum f;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const float sign = side == 0 ? 1.f : -1.f;
            auto& plane = f.planes[static_cast<std::size_t>(axis * 2 + side)];
            for (int c = 0; c < 4; ++c)
                plane[static_cast<std::size_t>(c)] =
                    viewProjection(3, c) + sign * viewProjection(axis, c);
        }
    return f;
}

bool outside(const Frustum& frustum, const Matrix4x4& model, const Bounds& bounds) {
    const Vector3 h = bounds.halfExtent;
    if (h.x < 0) return true;
    const Vector3 centre = model.multiplyPoint3x4(bounds.centre);
    // The world box round the placed box: each world axis gathers every local one's reach.
    Vector3 reach;
    for (int row = 0; row < 3; ++row) {
        const float r = std::abs(model(row, 0)) * h.x + std::abs(model(row, 1)) * h.y +
                        std::abs(model(row, 2)) * h.z;
        (row == 0 ? reach.x : row == 1 ? reach.y : reach.z) = r;
    }
    for (const auto& p : frustum.planes) {
        const float distance = p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3];
        const float extent =
            std::abs(p[0]) * reach.x + std::abs(p[1]) * reach.y + std::abs(p[2]) * reach.z;
        if (distance < -extent) return true;
    }
    return false;
}

} // namespace platform::desktop
