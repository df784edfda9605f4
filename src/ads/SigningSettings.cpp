/*
 * Fills a SigningSettings from four environment variables: the two passwords go through a format
 * check, the two keystore paths are joined to the app data folder.
 */
#include "ads/SigningSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

constexpr std::size_t kPasswordDigits = 6; // the keystores' password form

std::string env(const char* name) {
    const char* v = std::getenv(name);
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    return v ? v : "";
}

std::string password(const char* name, std::string* error) {
    std::string value = env(name);
    // The lambda takes an unsigned char because isdigit is undefined for negative char values.
    const bool digits = std::all_of(value.begin(), value.end(),
                                    [](unsigned char c) { return std::isdigit(c) != 0; });
    // An empty value passes without an error; "12345" and "12a456" are refused.
    if (value.empty() || (value.size() == kPasswordDigits && digits)) return value;
    // Appends, so a second refusal follows the first after "; ".
    if (error) *error += std::string(error->empty() ? "" : "; ") + name + " is not 6 digits";
    return {};
}

std::filesystem::path keystore(const std::filesystem::path& folder, const char* name) {
    const std::string rel = env(name);
    // Joining an empty name would give the folder itself instead of an empty path.
    return rel.empty() ? std::filesystem::path() : folder / rel;
}

} // namespace

SigningSettings SigningSettings::fromEnvironment(const std::filesystem::path& appDataFolder,
                                                 std::string* error) {
    SigningSettings s;
    s.KeyPass = password("QUILLMOOR_KEYSTORE_PASS", error);
    s.KeyPath = keystore(appDataFolder, "QUILLMOOR_KEYSTORE_PATH");
    s.AKeyPass = password("QUILLMOOR_AMAZON_KEYSTORE_PASS", error);
    s.AKeyPath = keystore(appDataFolder, "QUILLMOOR_AMAZON_KEYSTORE_PATH");
    return s;
}
