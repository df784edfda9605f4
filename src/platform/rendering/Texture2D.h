#pragma once

// A texture as scene data names it. Any code may include it.

#include "platform/core/FieldCodec.h"

#include <string>

namespace platform {

// A texture is known by its name; headless runs load no pixels. Written { "name": "HallEveningDir"
// }; an empty name is no texture.
struct Texture2D {
    std::string name;
    bool operator==(const Texture2D&) const = default;
};
void reflect(StructFields<Texture2D>& f);

} // namespace platform
