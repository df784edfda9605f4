#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Writes through a temporary file in the same folder, flushed and synced, then renamed over the
// target, so readers see either the old or the new file whole. Returns an error text on failure.
std::optional<std::string> writeFileAtomic(const std::filesystem::path& file,
                                           std::string_view bytes);

std::optional<std::string> readFile(const std::filesystem::path& file);

// The data folder: the one given, else $XDG_DATA_HOME/quillmoor, else ~/.local/share/quillmoor.
std::filesystem::path resolveDataDir(const std::filesystem::path& given);

} // namespace platform
