#pragma once

#include "platform/core/Transform.h"
#include "platform/rendering/Mesh.h"
#include "platform/rendering/Renderer.h"

#include <memory>
#include <vector>

namespace platform {

// A mesh deformed by a skeleton of bone transforms.
class SkinnedMeshRenderer final : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;

    // Writes the mesh as it is posed now into `out`, replacing its data. Meshes carry no bone
    // weights yet, so the current pose is the shared mesh's own data; without one, `out` is
    // left empty.
    void BakeMesh(Mesh& out) const;
};

} // namespace platform
