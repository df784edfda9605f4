#pragma once

// Writes what the current framebuffer shows to a PNG. Internal to src/platform/desktop.

#include <filesystem>
#include <string>

namespace platform::desktop {

// Reads width x height pixels of the back buffer (call before the swap) and writes them top row
// first; creates the file's folder. False (error says why) when the file cannot be written.
bool writeScreenshot(const std::filesystem::path& file, int width, int height, std::string& error);

} // namespace platform::desktop
