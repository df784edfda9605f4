#pragma once

// The more-apps list package's file utilities: where the descriptor cache and the icons live in
// the data folder, and sprites made from icon files. Game code may include this header.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A decoded image, RGBA8, pivot at its centre: what a list item shows as its icon.
struct Sprite {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    float pivotX = 0.5f, pivotY = 0.5f;
    std::string file; // where it was read from
};

// Larger icons are refused before they are decoded: an icon is a small square, and a small
// file may claim a huge bitmap.
inline constexpr int kMaxIconSide = 1024;

namespace morelist {

// <data folder>/Vestrel_MoreApps.json
std::filesystem::path cachePath();
bool cacheExists();
// <data folder>/MoreAppIcon_<index>.png
std::filesystem::path iconPath(int index);
// The icon file for the index decoded into a new sprite; null (with a warning) when the file is
// missing, not an image, or larger than kMaxIconSide on a side.
std::shared_ptr<const Sprite> spriteForIndex(int index);
// The same for any image file (static items' icons under assets/).
std::shared_ptr<const Sprite> spriteFromFile(const std::filesystem::path& file);

} // namespace morelist
