#include "platform/rendering/Material.h"

namespace platform {

std::shared_ptr<Material> Material::copy() const {
    auto out = std::make_shared<Material>();
    out->setName(name());
    out->color = color;
    out->mainTexture = mainTexture;
    out->mainTextureScale = mainTextureScale;
    out->emission = emission;
    out->floats_ = floats_;
    return out;
}

void Material::setFloat(std::string_view property, float value) {
    if (auto it = floats_.find(property); it != floats_.end())
        it->second = value;
    else
        floats_.emplace(std::string(property), value);
}

float Material::getFloat(std::string_view property) const {
    const auto it = floats_.find(property);
    return it == floats_.end() ? 0.f : it->second;
}

bool Material::hasFloat(std::string_view property) const {
    return floats_.find(property) != floats_.end();
}

} // namespace platform
