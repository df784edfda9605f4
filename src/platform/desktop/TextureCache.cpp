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
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // One mip level a pixel: floors seen at a slant stay calm, and a software rasteriser reads
    // four texels instead of eight.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    textures_.emplace(name, texture);
    return texture;
}

} // namespace platform::desktop
