#pragma once

// Projection and view matrices for OpenGL from the engine's left-handed, y-up, z-forward space,
// and the test that leaves out what a view cannot see. Internal to src/platform/desktop.

#include "platform/math/Matrix4x4.h"

#include <array>
#include <vector>

namespace platform::desktop {

// World to OpenGL eye space for an eye at `position` turned by `rotation`: the engine's +z (where
// the eye looks) becomes OpenGL's -z.
Matrix4x4 viewMatrix(Vector3 position, Quaternion rotation);
// Perspective with a vertical field of view in degrees; near and far are positive distances.
Matrix4x4 perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
// Orthographic box of half-size `halfExtent` across and depth [nearPlane, farPlane].
Matrix4x4 orthographic(float halfExtent, float nearPlane, float farPlane);

// The box round a mesh's vertices in its own space; a negative half extent: no vertices.
struct Bounds {
    Vector3 centre;
    Vector3 halfExtent{-1, -1, -1};
};
Bounds boundsOf(const std::vector<Vector3>& positions);

// The clip volume of a view-projection as six planes in world space (a, b, c, d: a point p is on
// the inner side when a p.x + b p.y + c p.z + d >= 0).
struct Frustum {
    std::array<std::array<float, 4>, 6> planes;
};
Frustum frustumOf(const Matrix4x4& viewProjection);
// Whether a mesh with these bounds, placed by `model`, lies wholly outside the volume: OpenGL
// would clip every one of its triangles, so leaving its draw out changes no pixel and saves the
// vertex work. Conservative for any affine model (the box is carried over whole, shears too);
// empty bounds are outside. Cost: six plane tests.
bool outside(const Frustum& frustum, const Matrix4x4& model, const Bounds& bounds);
// Whether the shadow a shadow caster with these bounds throws misses the view: the box swept
// along `shadow` (from the sun, as long as the light's box is deep) and widened by `margin` on
// every side (the texels a filtered lookup reads round a point) lies wholly outside it. No pixel
// in view then reads what the caster writes into the shadow map. Conservative as outside().
bool shadowOutside(const Frustum& view, const Matrix4x4& model, const Bounds& bounds,
                   Vector3 shadow, float margin);

} // namespace platform::desktop
