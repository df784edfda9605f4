#pragma once

// The baked lighting and the sky of the loaded scenes, as scripts swap them: named textures,
// lightmap records and the engine's lighting state. Any code may include it; the desktop front
// end may draw what it can of it, headless runs keep it as state for tests and probes.

#include "platform/core/FieldCodec.h"
#include "platform/rendering/Material.h"
#include "platform/rendering/RenderingCodecs.h"
#include "platform/rendering/Texture2D.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Engine;

// One baked lightmap: the direction map and the colour map of a slot.
struct LightmapData {
    Texture2D lightmapDir;
    Texture2D lightmapColor;
    bool operator==(const LightmapData&) const = default;
};
void reflect(StructFields<LightmapData>& f);

// The lighting in place for every loaded scene (an engine service: one per engine). Setting the
// lightmaps replaces the whole array, as assigning the engine's lightmap array does; the skybox
// may be empty (no sky drawn).
class Lighting {
public:
    explicit Lighting(Engine&) {}

    std::vector<LightmapData> lightmaps;
    std::shared_ptr<Material> skybox;
};

// Registers the texture and lightmap structs, the video player (VideoPlayer.h) and the scene's
// starting lighting (RenderSettings.h).
void registerLightingAndVideoTypes();

} // namespace platform
