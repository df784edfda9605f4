#pragma once

#include <cstdio>
#include <filesystem>

namespace app {

// Checks every asset under the folder: scenes and prefabs are built (never woken) and thrown
// away, other kinds go to their kit's validator. Prints each error with file and JSON pointer;
// returns the number of files with errors.
int validateAssets(const std::filesystem::path& assetsDir, std::FILE* out);

} // namespace app
