#include "platform/rendering/RenderingTypes.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/TypeBuilder.h"
#include "platform/rendering/LineRenderer.h"
#include "platform/rendering/MaterialAssets.h"
#include "platform/rendering/MeshFilter.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/rendering/ParticleSystem.h"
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
        .property("color", [](const Material& m) { return m.color; })
        .property("mainTexture", [](const Material& m) { return m.mainTexture.name; })
        .property("mainTextureScale", [](const Material& m) { return m.mainTextureScale; })
        .property("emission", [](const Material& m) { return m.emission; })
        .property("floats", [](const Material& m) {
            std::string s = "{";
            for (const auto& [name, value] : m.floats())
                s += (s.size() > 1 ? ", " : "") + name + ": " + formatFloat(value);
            return s + "}";
        });

    registerType<MeshFilter, Component>("MeshFilter").field("mesh", &MeshFilter::mesh);

    registerType<Renderer, Component>("Renderer")
        .field("materials", &Renderer::materials)
        .method("emission", &Renderer::setEmission)
        .property("material", [](const Renderer& r) {
            return r.materials.empty() ? std::shared_ptr<Material>() : r.materials[0];
        });
    registerType<MeshRenderer, Renderer>("MeshRenderer");
    registerType<SkinnedMeshRenderer, Renderer>("SkinnedMeshRenderer")
        .field("sharedMesh", &SkinnedMeshRenderer::sharedMesh)
        .field("bones", &SkinnedMeshRenderer::bones);
    registerType<LineRenderer, Renderer>("LineRenderer")
        .field("positions", &LineRenderer::positions)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("colorGradient", &LineRenderer::colorGradient)
        .field("textureMode", &LineRenderer::textureMode)
        .field("alignment", &LineRenderer::alignment)
        .field("shadowCastingMode", &LineRenderer::shadowCastingMode)
        .field("receiveShadows", &LineRenderer::receiveShadows)
        .method("positionCount", &LineRenderer::setPositionCount)
        .property("positionCount", [](const LineRenderer& l) { return l.positionCount(); })
        .property("material", [](const LineRenderer& l) { return l.material(); });

    registerType<ParticleSystem, Component>("ParticleSystem")
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("loop", &ParticleSystem::loop)
        .field("duration", &ParticleSystem::duration)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("rateOverTime", &ParticleSystem::rateOverTime)
        .method("Play", &ParticleSystem::play)
        .method("Stop", &ParticleSystem::stop)
        .property("isPlaying", [](const ParticleSystem& p) { return p.isPlaying(); })
        .property("isEmitting", [](const ParticleSystem& p) { return p.isEmitting(); });

    registerAssetValidator(std::string(materialSuffix),
                           [](AssetDatabase& db, const std::filesystem::path& file) {
                               std::string error;
                               const auto relative = file.lexically_relative(db.root());
                               if (readMaterialAsset(db, relative.generic_string(), error))
                                   return std::vector<std::string>{};
                               return std::vector<std::string>{error};
                           });
}

} // namespace platform
