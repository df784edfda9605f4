#include "platform/rendering/Material.h"

namespace platform {

std::shared_ptr<Material> Material::copy() const {
    auto out = std::make_shared<Material>();
    out->setName(name());
    out->color = color;
    return out;
}

} // namespace platform
