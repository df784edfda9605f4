#pragma once

// The GPU textures the materials name, made the first time a name is drawn and kept for the life
// of the window (a texture is at most 256 x 256 with its mipmaps, about 350 KB). Internal to
// src/platform/desktop; needs a current OpenGL context.

#include "platform/desktop/Gl.h"

#include <string>
#include <unordered_map>

namespace platform::desktop {

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture named so: the assets' textures/<name>.png or its generated pattern
    // (TexturePixels.h), repeating, mipmapped. A file that does not read is logged once, as a
    // warning naming the file. Costs a hash lookup once made.
    GLuint texture(const std::string& name);

private:
    std::unordered_map<std::string, GLuint> textures_;
};

} // namespace platform::desktop
