#pragma once

// The built-in shapes a scene's mesh names when it carries no vertices of its own
// ("mesh": { "name": "Cube" }), in the sizes of the usual engine primitives. Internal to
// src/platform/desktop.

#include "platform/math/Vector3.h"

#include <string_view>
#include <vector>

namespace platform::desktop {

enum class Primitive { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Count };

// Cube: 1 unit on each side; Sphere: diameter 1; Capsule: 2 tall, diameter 1, along y;
// Cylinder: 2 tall, diameter 1; Plane: 10 x 10 in xz facing up; Quad: 1 x 1 in xy facing -z.
// All centred on the origin. False for any other name (names are case-sensitive).
bool primitiveNamed(std::string_view name, Primitive& out);

// Triangles wind clockwise seen from their front (the renderer culls the back): closed shapes
// from outside; Plane and Quad carry a back face of their own, so both sides show and are lit.
struct PrimitiveGeometry {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<unsigned> indices;
};

PrimitiveGeometry buildPrimitive(Primitive shape);

} // namespace platform::desktop
