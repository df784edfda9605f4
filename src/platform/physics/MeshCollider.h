#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// Triangles from a mesh asset or given by code. A ray hits a triangle only from the side it
// faces. Concave meshes suit static colliders and kinematic bodies; `convex` uses the hull of
// the vertices instead, which also works as part of a dynamic body.
class MeshCollider final : public Collider {
public:
    const AssetPath& mesh() const { return mesh_; }
    void setMesh(AssetPath mesh);
    // Triangles from code (a generated or rendered mesh); replaces the asset.
    void setMeshData(std::shared_ptr<const MeshData> data);
    bool convex() const { return convex_; }
    void setConvex(bool convex);

    ColliderGeometry geometry() const override;

private:
    friend void registerPhysicsTypes();
    AssetPath mesh_;
    std::shared_ptr<const MeshData> data_;
    bool convex_ = false;
};

} // namespace platform
