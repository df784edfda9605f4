#pragma once

namespace platform {

// Registers Mesh, Material, MeshFilter, Renderer, MeshRenderer and SkinnedMeshRenderer.
void registerRenderingTypes();

} // namespace platform
