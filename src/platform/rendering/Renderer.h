#pragma once

#include "platform/core/Component.h"
#include "platform/rendering/Material.h"

#include <memory>
#include <vector>

namespace platform {

// What every renderer has: its materials, one per sub-mesh (an entry may be empty). Only the
// concrete renderers are created.
class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> materials;

protected:
    Renderer() = default;
};

} // namespace platform
