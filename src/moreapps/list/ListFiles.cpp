/*
 * Maps cache and icon names to the data folder and turns image files into RGBA sprites. Decoding
 * goes in two stages, header first and pixels second, and each failure ends in a null sprite,
 * which callers treat as no icon.
 */
#include "moreapps/list/ListFiles.h"

#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <stb_image.h>

namespace morelist {

std::filesystem::path cachePath() {
    return platform::engine().dataDir() / "Vestrel_MoreApps.json";
}

// The error code form reports a failed lookup as false instead of throwing; a folder of that name
// is false too.
bool cacheExists() {
    std::error_code ec;
    return std::filesystem::is_regular_file(cachePath(), ec);
}

std::filesystem::path iconPath(int index) {
    return platform::engine().dataDir() / ("MoreAppIcon_" + std::to_string(index) + ".png");
}

std::shared_ptr<const Sprite> spriteFromFile(const std::filesystem::path& file) {
    const auto bytes = platform::readFile(file);
    if (!bytes) return nullptr;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes->data());
    const int size = static_cast<int>(bytes->size());
    int w = 0, h = 0, channels = 0;
    // Reads just the header, so an oversized image is refused before memory for its pixels is
    // taken.
    if (!stbi_info_from_memory(data, size, &w, &h, &channels) || w > kMaxIconSide ||
        h > kMaxIconSide) {
        platform::logWarning("MoreAppsPage: " + file.string() + " is not an image of at most " +
                             std::to_string(kMaxIconSide) + " pixels a side; the item has no icon");
        return nullptr;
    }
    // The final 4 forces RGBA output whatever the file holds; `channels` still gives the file's
    // own count.
    stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
    if (!pixels) {
        platform::logWarning("MoreAppsPage: " + file.string() + " could not be decoded (" +
                             stbi_failure_reason() + "); the item has no icon");
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->width = w;
    sprite->height = h;
    // At the largest size this copies 1024 * 1024 * 4 = 4,194,304 bytes.
    sprite->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    sprite->file = file.string();
    stbi_image_free(pixels);
    return sprite;
}

std::shared_ptr<const Sprite> spriteForIndex(int index) {
    return spriteFromFile(iconPath(index));
}

} // namespace morelist
