#include "platform/rendering/RenderingTypes.h"

#include "platform/core/TypeBuilder.h"
#include "platform/rendering/MeshFilter.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/rendering/RenderingCodecs.h"
#include "platform/rendering/SkinnedMeshRenderer.h"

namespace platform {

void registerRenderingTypes() {
    registerType<Mesh>("Mesh")
        .property("name", [](const Mesh& m) { return m.name(); })
        .property("vertexCount", [](const Mesh& m) { return m.vertexCount(); })
        .property("triangleCount", [](const Mesh& m) { return m.triangleCount(); });

    registerType<Material>("Material")
        .property("name", [](const Material& m) { return m.name(); })
        .property("color", [](const Material& m) { return m.color; });

    registerType<MeshFilter, Component>("MeshFilter").field("mesh", &MeshFilter::mesh);

    registerType<Renderer, Component>("Renderer").field("materials", &Renderer::materials);
    registerType<MeshRenderer, Renderer>("MeshRenderer");
    registerType<SkinnedMeshRenderer, Renderer>("SkinnedMeshRenderer")
        .field("sharedMesh", &SkinnedMeshRenderer::sharedMesh)
        .field("bones", &SkinnedMeshRenderer::bones);
}

} // namespace platform
