#pragma once

#include "platform/core/Object.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <vector>

namespace platform {

// Geometry as plain arrays: per-vertex positions, normals and texture coordinates, and triangles
// as index triples into the vertices. Meshes are shared through std::shared_ptr by the renderers
// and filters that use them and freed with the last holder, so they are never destroyed by hand.
class Mesh final : public Object {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

} // namespace platform
