#include "platform/desktop/ViewMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

namespace {

// The box placed by the model, as the world box round it: its centre and half extent.
std::pair<Vector3, Vector3> worldBox(const Matrix4x4& model, const Bounds& bounds) {
    const Vector3 h = bounds.halfExtent;
    // Each world axis gathers every local one's reach.
    const auto reach = [&](int row) {
        return std::abs(model(row, 0)) * h.x + std::abs(model(row, 1)) * h.y +
               std::abs(model(row, 2)) * h.z;
    };
    return {model.multiplyPoint3x4(bounds.centre), {reach(0), reach(1), reach(2)}};
}

float planeDistance(const std::array<float, 4>& p, Vector3 v) {
    return p[0] * v.x + p[1] * v.y + p[2] * v.z + p[3];
}

float planeExtent(const std::array<float, 4>& p, Vector3 reach) {
    return std::abs(p[0]) * reach.x + std::abs(p[1]) * reach.y + std::abs(p[2]) * reach.z;
}

} // namespace

bool outside(const Frustum& frustum, const Matrix4x4& model, const Bounds& bounds) {
    if (bounds.halfExtent.x < 0) return true;
    const auto [centre, reach] = worldBox(model, bounds);
    for (const auto& p : frustum.planes)
        if (planeDistance(p, centre) < -planeExtent(p, reach)) return true;
    return false;
}

bool shadowOutside(const Frustum& view, const Matrix4x4& model, const Bounds& bounds,
                   Vector3 shadow, float margin) {
    if (bounds.halfExtent.x < 0) return true;
    auto [centre, reach] = worldBox(model, bounds);
    reach = reach + Vector3{margin, margin, margin};
    // The swept box is the hull of the box where it stands and where its shadow ends: outside a
    // plane when both are.
    for (const auto& p : view.planes) {
        const float extent = planeExtent(p, reach);
        if (planeDistance(p, centre) < -extent && planeDistance(p, centre + shadow) < -extent)
            return true;
    }
    return false;
}

} // namespace platform::desktop
