#pragma once

// The pixels of a texture a material names: `<folder>/<name>.png` when that file exists, else a
// pattern made from the name, so every named texture shows something. Plain data, no OpenGL:
// tests read it headless. Internal to src/platform/desktop.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop {

// The largest side kept: a bigger image is halved (box filtered) until it fits, so a texture
// costs at most 256 KB before its mipmaps.
inline constexpr int kMaxTextureSize = 256;
inline constexpr int kPatternSize = 128; // sides of a generated pattern

struct TexturePixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4, rows top first
    bool fromFile = false;
};

// A checkerboard of two light tints (they multiply the material's colour) with 2, 4 or 8 squares
// a side, all three picked by a hash of the name: the same name always gives the same pixels.
TexturePixels generatedPattern(std::string_view name);

// The file's pixels (an image of any size stb_image reads, reduced to kMaxTextureSize), or the
// generated pattern when there is no such file. A file that does not read also gives the pattern
// and fills `warning` with the file, the reason and what to do; it is left empty otherwise.
TexturePixels loadTexturePixels(const std::filesystem::path& folder, std::string_view name,
                                std::string& warning);

// Halves each side (rounding down, at least 1), averaging the pixels: one mip level.
TexturePixels halved(const TexturePixels& image);

} // namespace platform::desktop
