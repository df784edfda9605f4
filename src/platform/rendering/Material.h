#pragma once

#include "platform/core/Object.h"
#include "platform/math/Color.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Surface settings of a renderer. Renderers share materials through std::shared_ptr, so a change
// of a shared material (its colour, a float property) shows on every renderer using it; copy()
// gives an independent material with the same name and settings.
class Material final : public Object {
public:
    Color color{1, 1, 1, 1};

    std::shared_ptr<Material> copy() const;

    // Named float properties of the material's shader ("_Alpha", "_Glossiness" ...). Setting an
    // unknown name adds it; reading one returns 0, as a shader without that property would.
    void setFloat(std::string_view property, float value);
    float getFloat(std::string_view property) const;
    bool hasFloat(std::string_view property) const;
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

private:
    std::map<std::string, float, std::less<>> floats_;
};

} // namespace platform
