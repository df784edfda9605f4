/*
 * Turns a texture name into RGBA pixels, four bytes each, read from a PNG or made up from the
 * name. loadTexturePixels tries the file first and falls back to generatedPattern when it is
 * absent or cannot be decoded, setting a warning only in the second case. Decoded images that are
 * too large pass through halved until they fit. The pattern takes its colours and square count
 * from numbers that NameDice derives from the name alone.
 */
#include "platform/desktop/TexturePixels.h"

#include <algorithm>
#include <cmath>
#include <stb_image.h>

namespace platform::desktop {
namespace {

// Numbers from 0 to 1 that follow from a name: FNV-1a over the name, then a mixing step per
// number drawn, so close names still get unrelated looks.
class NameDice {
public:
    explicit NameDice(std::string_view name) {
        for (unsigned char c : name)
            state_ = (state_ ^ c) * 16777619u;
    }
    // The mixing works on a copy, so the state itself only steps by a constant. The top 24 bits
    // fit a float exactly, which keeps the result strictly below 1.
    float next() {
        state_ += 0x9e3779b9u;
        std::uint32_t x = state_;
        x = (x ^ (x >> 16)) * 0x7feb352du;
        x = (x ^ (x >> 15)) * 0x846ca68bu;
        x ^= x >> 16;
        return static_cast<float>(x >> 8) / static_cast<float>(1u << 24);
    }

private:
    std::uint32_t state_ = 2166136261u;
};

struct Tint {
    float r, g, b;
};

// A colour of the given brightness, turned a little (saturation 0 to 1) towards the hue.
Tint tinted(float hue, float saturation, float brightness) {
    // Hue 0 is red: offset 5 gives k = 5 and pure = 1, offsets 3 and 1 give pure = 0. Brightness
    // 0.8 with saturation 0.1 then yields 0.8, 0.72, 0.72.
    const auto channel = [&](float offset) {
        const float k = std::fmod(hue * 6 + offset, 6.f);
        const float pure = 1 - std::clamp(std::min(k, 4 - k), 0.f, 1.f);
        return brightness * (1 - saturation + saturation * pure);
    };
    return {channel(5), channel(3), channel(1)};
}

std::uint8_t byteOf(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

} // namespace

TexturePixels generatedPattern(std::string_view name) {
    NameDice dice(name);
    // Light tints: the texture multiplies the material's colour, which keeps the surface's hue.
    const float hue = dice.next();
    const Tint light = tinted(hue, 0.05f + 0.05f * dice.next(), 0.95f + 0.05f * dice.next());
    const Tint dark = tinted(hue, 0.08f + 0.07f * dice.next(), 0.72f + 0.12f * dice.next());
    // A draw of 0.5 gives 2 << 1 = 4. The shift stays at most 2 because next() never reaches 1.
    const int squares = 2 << static_cast<int>(dice.next() * 3); // 2, 4 or 8 a side
    // Each possible count divides kPatternSize exactly and is even, so the checks also alternate
    // across the seam when the texture repeats.
    const int side = kPatternSize / squares;
    TexturePixels out;
    out.width = out.height = kPatternSize;
    out.rgba.resize(static_cast<std::size_t>(kPatternSize) * kPatternSize * 4);
    for (int y = 0; y < kPatternSize; ++y)
        for (int x = 0; x < kPatternSize; ++x) {
            const Tint& t = ((x / side + y / side) % 2 == 0) ? light : dark;
            std::uint8_t* p = &out.rgba[(static_cast<std::size_t>(y) * kPatternSize + x) * 4];
            p[0] = byteOf(t.r);
            p[1] = byteOf(t.g);
            p[2] = byteOf(t.b);
            p[3] = 255;
        }
    return out;
}

TexturePixels halved(const TexturePixels& image) {
    TexturePixels out;
    out.width = std::max(1, image.width / 2);
    out.height = std::max(1, image.height / 2);
    out.fromFile = image.fromFile;
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0, count = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        // Only matters for a side of one pixel, which is then counted twice. An
                        // odd side loses its last column or row: width 5 becomes 2 and reads
                        // columns 0 to 3.
                        const int sx = std::min(2 * x + dx, image.width - 1);
                        const int sy = std::min(2 * y + dy, image.height - 1);
                        sum +=
                            image.rgba[(static_cast<std::size_t>(sy) * image.width + sx) * 4 + c];
                        ++count;
                    }
                // Adding half the count rounds to nearest: a sum of 10 over 4 gives 3.
                out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum + count / 2) / count);
            }
    return out;
}

TexturePixels loadTexturePixels(const std::filesystem::path& folder, std::string_view name,
                                std::string& warning) {
    warning.clear();
    const std::filesystem::path file = folder / (std::string(name) + ".png");
    std::error_code ec;
    // With the error code, a failed lookup does not throw but counts as no file, so the pattern
    // comes back without a warning.
    if (name.empty() || !std::filesystem::is_regular_file(file, ec)) return generatedPattern(name);
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which the copy below relies on.
    unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        warning = file.string() + " does not read as an image (" +
                  (reason ? reason : "unknown reason") + "); texture \"" + std::string(name) +
                  "\" shows its generated pattern. Save it as a PNG or remove the file.";
        return generatedPattern(name);
    }
    TexturePixels out;
    out.width = width;
    out.height = height;
    out.fromFile = true;
    out.rgba.assign(data, data + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(data);
    // For example, 1000 x 300 becomes 500 x 150, then 250 x 75.
    while (out.width > kMaxTextureSize || out.height > kMaxTextureSize)
        out = halved(out);
    return out;
}

} // namespace platform::desktop
