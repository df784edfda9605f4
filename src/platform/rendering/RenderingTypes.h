#pragma once

namespace platform {

// Registers Mesh, Material, MeshFilter, Renderer, MeshRenderer, SkinnedMeshRenderer,
// LineRenderer and ParticleSystem, and the validator of material assets.
void registerRenderingTypes();

} // namespace platform
