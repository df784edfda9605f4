#pragma once

// The lighting a scene starts with, written in scene data: the skybox material and the baked
// lightmaps, put into the engine's Lighting (Lighting.h) when the object wakes. Any code may
// include it; registered with the lighting types (registerLightingAndVideoTypes).

#include "platform/core/Component.h"
#include "platform/rendering/Lighting.h"

#include <memory>
#include <vector>

namespace platform {

// Later changes (a lights switch) replace what it put in place; a second RenderSettings waking
// replaces it too, the last one to wake wins. An empty skybox clears the sky (the renderer then
// lights with its daylight); an empty lightmap list clears the lightmaps.
class RenderSettings final : public Component {
public:
    std::shared_ptr<Material> skybox;
    std::vector<LightmapData> lightmaps;

    void Awake() override { apply(); }
    // Puts the skybox and a copy of the lightmaps into the engine's Lighting.
    void apply();
};

} // namespace platform
