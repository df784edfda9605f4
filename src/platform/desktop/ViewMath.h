#pragma once

// Projection and view matrices for OpenGL from the engine's left-handed, y-up, z-forward space.
// Internal to src/platform/desktop.

#include "platform/math/Matrix4x4.h"

namespace platform::desktop {

// World to OpenGL eye space for an eye at `position` turned by `rotation`: the engine's +z (where
// the eye looks) becomes OpenGL's -z.
Matrix4x4 viewMatrix(Vector3 position, Quaternion rotation);
// Perspective with a vertical field of view in degrees; near and far are positive distances.
Matrix4x4 perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
// Orthographic box of half-size `halfExtent` across and depth [nearPlane, farPlane].
Matrix4x4 orthographic(float halfExtent, float nearPlane, float farPlane);

} // namespace platform::desktop
