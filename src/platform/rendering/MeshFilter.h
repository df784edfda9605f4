#pragma once

#include "platform/core/Component.h"
#include "platform/rendering/Mesh.h"

#include <memory>

namespace platform {

// The mesh a renderer on the same object draws.
class MeshFilter final : public Component {
public:
    std::shared_ptr<Mesh> mesh;
};

} // namespace platform
