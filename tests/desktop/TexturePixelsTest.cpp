// The pixels behind a material's texture name: a pattern of the name's own, or the PNG of that
// name in the textures folder when there is one, reduced to fit; a file that does not read gives
// the pattern and a warning that names it.

#include "platform/desktop/TexturePixels.h"

#include "support/TempDir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <stb_image_write.h>
#include <string>
#include <tuple>
#include <vector>

using platform::desktop::generatedPattern;
using platform::desktop::kMaxTextureSize;
using platform::desktop::loadTexturePixels;
using platform::desktop::TexturePixels;

namespace {

// The set drops repeats, so its size is the number of distinct colours in the pixels, read four
// bytes at a time as RGBA. The bound is written as i + 3 < size because the size is unsigned: size
// - 3 would wrap round on an empty buffer.
std::set<std::tuple<int, int, int, int>> coloursOf(const TexturePixels& t) {
    std::set<std::tuple<int, int, int, int>> out;
    for (std::size_t i = 0; i + 3 < t.rgba.size(); i += 4)
        out.insert({t.rgba[i], t.rgba[i + 1], t.rgba[i + 2], t.rgba[i + 3]});
    return out;
}

// Fills the whole picture with the one colour (r, 20, 30) and stores three channels without alpha,
// so the 255 the tests expect as alpha has to come from loading. It returns void because ASSERT_NE
// leaves by a plain return, which ends this helper but not the calling test.
void writePng(const std::filesystem::path& file, int width, int height, unsigned char r) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = r;
        rgb[i + 1] = 20;
        rgb[i + 2] = 30;
    }
    ASSERT_NE(stbi_write_png(file.c_str(), width, height, 3, rgb.data(), width * 3), 0);
}

} // namespace

TEST(TexturePixels, EachNameHasAPatternOfItsOwnAndAlwaysTheSame) {
    // The first two names differ by a single letter, so a pattern that depended on only part of
    // the name could come out the same for both.
    const char* const names[] = {"KitchenTiles", "KitchenTile", "Rug", "LaundryChecks", ""};
    std::vector<TexturePixels> patterns;
    for (const char* name : names) {
        const TexturePixels t = generatedPattern(name);
        EXPECT_EQ(t.rgba, generatedPattern(name).rgba) << name << ": the same pixels every time";
        EXPECT_FALSE(t.fromFile);
        // Four bytes for each pixel and no padding between rows; coloursOf below relies on that
        // layout.
        ASSERT_EQ(t.rgba.size(), static_cast<std::size_t>(t.width) * t.height * 4) << name;
        const auto colours = coloursOf(t);
        EXPECT_EQ(colours.size(), 2u) << name << ": a checker of two tints";
        for (const auto& [r, g, b, a] : colours) {
            EXPECT_EQ(a, 255) << name;
            EXPECT_GE(std::min({r, g, b}), 150) << name << ": light, so the colour shows through";
        }
        patterns.push_back(t);
    }
    // Each pair is compared once: the five names give 10 comparisons. Only the bytes are compared,
    // not the sizes.
    for (std::size_t i = 0; i < patterns.size(); ++i)
        for (std::size_t j = i + 1; j < patterns.size(); ++j)
            EXPECT_NE(patterns[i].rgba, patterns[j].rgba) << names[i] << " and " << names[j];
}

TEST(TexturePixels, APngOfTheNameTakesThePatternsPlaceAndIsReducedToFit) {
    qmtest::TempDir dir;
    writePng(dir.path() / "Boards.png", 3, 2, 200);
    // One flat colour, so reducing the picture cannot change it however neighbouring pixels are
    // combined, and the colour check further down stays exact.
    writePng(dir.path() / "Huge.png", 1000, 300, 90);
    // Starts non-empty to show that a successful load clears the text left by an earlier call
    // rather than just leaving it alone.
    std::string warning = "stale";

    const TexturePixels boards = loadTexturePixels(dir.path(), "Boards", warning);
    EXPECT_TRUE(warning.empty()) << warning;
    EXPECT_TRUE(boards.fromFile);
    EXPECT_EQ(boards.width, 3);
    EXPECT_EQ(boards.height, 2);
    EXPECT_EQ(coloursOf(boards), (std::set<std::tuple<int, int, int, int>>{{200, 20, 30, 255}}));

    const TexturePixels huge = loadTexturePixels(dir.path(), "Huge", warning);
    // Both sides are halved together: 1000 x 300 becomes 500 x 150, still too wide, then 250 x 75,
    // which fits. The 3 x 2 picture above fits from the start and keeps its size.
    EXPECT_EQ(huge.width, 250) << "halved until no side is over " << kMaxTextureSize;
    EXPECT_EQ(huge.height, 75);
    EXPECT_EQ(coloursOf(huge), (std::set<std::tuple<int, int, int, int>>{{90, 20, 30, 255}}));

    const TexturePixels missing = loadTexturePixels(dir.path(), "Tiles", warning);
    EXPECT_TRUE(warning.empty()) << "no file is no fault: " << warning;
    EXPECT_EQ(missing.rgba, generatedPattern("Tiles").rgba);
}

TEST(TexturePixels, AFileThatDoesNotReadGivesThePatternAndAWarningNamingIt) {
    qmtest::TempDir dir;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(dir.path() / "Rug.png") << "not a picture at all";
    // Just the eight-byte PNG signature with no chunks after it: it starts like a picture and then
    // ends, where the other file is wrong from its first byte. Binary mode keeps the line endings
    // inside the signature from being translated.
    std::ofstream(dir.path() / "Cut.png", std::ios::binary) << "\x89PNG\r\n\x1a\n";
    for (const char* name : {"Rug", "Cut"}) {
        std::string warning;
        const TexturePixels t = loadTexturePixels(dir.path(), name, warning);
        EXPECT_FALSE(t.fromFile) << name;
        EXPECT_EQ(t.rgba, generatedPattern(name).rgba) << name;
        // The warning has to hold the whole path, folder and extension included, not just the
        // texture name.
        EXPECT_NE(warning.find((dir.path() / (std::string(name) + ".png")).string()),
                  std::string::npos)
            << warning;
        EXPECT_NE(warning.find("generated pattern"), std::string::npos) << warning;
    }
}
