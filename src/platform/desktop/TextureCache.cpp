#include "platform/desktop/TextureCache.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/desktop/TexturePixels.h"

namespace platform::desktop {

TextureCache::~TextureCache() {
    for (const auto& [name, texture] : textures_)
        glDeleteTextures(1, &texture);
}

GLuint TextureCache::texture(const std::string& name) {
    if (const auto it = textures_.find(name); it != textures_.end()) return it->second;
    const std::filesystem::path folder =
        hasEngine() ? engine().assets().pathOf("textures") : std::filesystem::path("textures");
    std::string warning;
    const TexturePixels pixels = loadTexturePixels(folder, name, warning);
    if (!warning.empty()) logWarning(warning);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The mip levels are halved here rather than by glGenerateMipmap, which a software driver
    // runs as draws through shaders of its own (compiled on first use: a long frame, memory).
    TexturePixels level = pixels;
    for (GLint mip = 0;; ++mip) {
        glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, level.width, level.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, level.rgba.data());
        if (level.width == 1 && level.height == 1) break;
        level = halved(level);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Bilinear up close; seen from further off, the nearest texel of the nearest mip level: the
    // levels are filtered already, and a software rasteriser reads one texel instead of four.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    textures_.emplace(name, texture);
    return texture;
}

} // namespace platform::desktop
