#pragma once

#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/rendering/Texture2D.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Surface settings of a renderer. Renderers share materials through std::shared_ptr, so a change
// of a shared material (its colour, its emission, a float property) shows on every renderer using
// it; copy() gives an independent material with the same name and settings.
class Material final : public Object {
public:
    Color color{1, 1, 1, 1};
    // Multiplies the colour where a window draws it; an empty name draws the colour alone.
    Texture2D mainTexture;
    // Repeats of the texture: per unit of an authored mesh's uv, per metre where the renderer
    // projects it (built-in shapes, meshes without uv).
    Vector2 mainTextureScale{1, 1};
    // Light the surface gives off, added to its lit colour whatever the lighting (a lamp that is
    // on); black gives none. Alpha is not used.
    Color emission{0, 0, 0, 1};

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
