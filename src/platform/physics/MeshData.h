#pragma once

#include "platform/math/Vector3.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AssetDatabase;

// Triangles for a mesh collider: vertices in the collider's local space and three vertex indices
// per triangle, clockwise seen from the side the surface faces.
struct MeshData {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
};

// What is wrong with a mesh (empty when it is usable), with the JSON pointer of the first fault
// ("/triangles/4: ...").
std::string checkMesh(const MeshData& mesh);

struct MeshLoad {
    std::shared_ptr<const MeshData> mesh; // null on failure
    std::string error;                    // "file:/pointer: message"
};

// Reads a mesh asset (assets/<path>, schema in docs/physics.md).
MeshLoad loadMeshAsset(AssetDatabase& assets, std::string_view path);

} // namespace platform
