#pragma once

// The options file, options.json in the data folder: versioned JSON (schema in docs/options.md),
// replaced whole and atomically on each change, as the stored settings are. Any game or app code
// may include it.

#include "options/GameOptions.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace options {

inline constexpr int kOptionsVersion = 1;
inline constexpr const char* kOptionsFileName = "options.json";

struct ReadOptions {
    GameOptions options;
    // What was wrong, one line each, to be logged as warnings: values out of range (clamped),
    // values of the wrong kind (the default used), unknown keys (ignored).
    std::vector<std::string> warnings;
    // The file could not be used at all (not JSON, not an object, no or a newer version): the
    // options are the defaults and the file should be set aside and replaced. Says why.
    std::optional<std::string> unusable;
};

// No file gives the defaults and no complaint. Never throws.
ReadOptions readOptions(const std::filesystem::path& file);
ReadOptions parseOptions(const std::string& text, const std::string& where);
std::string formatOptions(const GameOptions& o);
// Writes the options; the error text on failure (the old file stays as it was).
std::optional<std::string> writeOptions(const std::filesystem::path& file, const GameOptions& o);

} // namespace options
