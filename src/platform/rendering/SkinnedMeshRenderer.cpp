#include "platform/rendering/SkinnedMeshRenderer.h"

namespace platform {

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
    if (!sharedMesh) {
        out.vertices.clear();
        out.normals.clear();
        out.uv.clear();
        out.triangles.clear();
        return;
    }
    out.vertices = sharedMesh->vertices;
    out.normals = sharedMesh->normals;
    out.uv = sharedMesh->uv;
    out.triangles = sharedMesh->triangles;
}

} // namespace platform
