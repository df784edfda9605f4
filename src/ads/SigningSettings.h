#pragma once

// The Android signing keystore of the two distribution builds: build settings, read from the
// environment of the build, never stored in the program, the assets or the log. Nothing at run
// time needs them; the packaging step reads them through this. Game and tool code may include it.

#include <filesystem>
#include <optional>
#include <string>

struct SigningSettings {
    std::string KeyPass;            // QUILLMOOR_KEYSTORE_PASS
    std::filesystem::path KeyPath;  // app data folder / QUILLMOOR_KEYSTORE_PATH
    std::string AKeyPass;           // QUILLMOOR_AMAZON_KEYSTORE_PASS
    std::filesystem::path AKeyPath; // app data folder / QUILLMOOR_AMAZON_KEYSTORE_PATH

    // What the environment holds; a variable not set leaves its field empty. The relative
    // keystore paths are joined to appDataFolder. The passwords must be 6 digits: another value
    // is refused (the field stays empty) and `error` says which variable, never the value.
    static SigningSettings fromEnvironment(const std::filesystem::path& appDataFolder,
                                           std::string* error = nullptr);
};
