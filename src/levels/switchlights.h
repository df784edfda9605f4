#pragma once

// The lights switch: swaps the scene's baked lighting and skybox between two sets (lit and
// evening). Game code.

#include "platform/core/Component.h"
#include "platform/rendering/Lighting.h"

#include <memory>
#include <vector>

class switchlights : public platform::Component {
public:
    bool check = false;          // the last state set
    platform::Texture2D f1, ff1; // direction and colour map of the first lighting
    platform::Texture2D f2, ff2; // direction and colour map of the second lighting
    std::vector<platform::LightmapData> lightmaps1 = std::vector<platform::LightmapData>(1);
    std::vector<platform::LightmapData> lightmaps2 = std::vector<platform::LightmapData>(1);
    std::shared_ptr<platform::Material> sk, sk1; // the skybox of each lighting

    void Start() override { storelightdata(); }

    // Builds the one lightmap record of each set from its two maps.
    void storelightdata();
    // true: the first lighting and `sk`; false: the second and `sk1`.
    void onclick(bool value);
};
