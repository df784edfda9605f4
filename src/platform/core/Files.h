#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Replaces the file whole: the bytes go to a new temporary file beside it, which is flushed and
// synced, then renamed over the file; the folder is synced so the rename itself survives a power
// loss. Readers see the old or the new content, never a mix. Returns an error text on failure,
// leaving the old file as it was.
std::optional<std::string> writeFileAtomic(const std::filesystem::path& file,
                                           std::string_view bytes);

// writeFileAtomic without the syncs, for caches that check what they read: readers still see the
// old or the new content, but a power loss may leave the file empty or torn. A sync costs
// milliseconds on a busy disk, more than a frame's budget.
std::optional<std::string> writeFileReplacing(const std::filesystem::path& file,
                                              std::string_view bytes);

std::optional<std::string> readFile(const std::filesystem::path& file);

// The data folder: the one given, else $XDG_DATA_HOME/quillmoor, else ~/.local/share/quillmoor.
std::filesystem::path resolveDataDir(const std::filesystem::path& given);

} // namespace platform
