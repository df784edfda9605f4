#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/rendering/Material.h"

#include <memory>
#include <vector>

namespace platform {

// What every renderer has: its materials, one per sub-mesh (an entry may be empty). Only the
// concrete renderers are created.
class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> materials;

    // Sets the emission of the first material: what a scene event calls to light a lamp's shade.
    // A material shared by several renderers glows on all of them. Without a first material it
    // logs a warning and changes nothing.
    void setEmission(Color emission);

protected:
    Renderer() = default;
};

} // namespace platform
