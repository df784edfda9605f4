#pragma once

// What the simulated ad networks answer in a run: for each network and ad format whether a load
// fills, after how many seconds, and with which error; the simulated device (dots per inch,
// orientation, the package identifier the system reports); how long a simulated viewer keeps a
// full-screen ad open. Read from assets/config/ads.json (schema in docs/ads.md), replaced by
// `--ads FILE` and amended by a scenario. Engine layer; the ad simulators and their tests use it.

#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ads {

// How a load of one network's format ends.
struct AdFill {
    bool fills = true; // true: the ad loads; false: the load fails with `error`
    float after = 1;   // seconds of real time from the load to its answer (>= 0)
    std::string error = "No fill";
};

// The networks and the formats each one serves; a key outside these is an error in a file.
// "admob" (the SDK wrapper): interstitial, banner, rewarded. "admobPlugin" (the event-based
// plugin): interstitial, banner. "audience": interstitial, rewarded, banner. "ironsource":
// interstitial, rewarded, banner. "applovin": interstitial, rewarded.
const std::map<std::string, std::vector<std::string>, std::less<>>& knownFormats();

struct AdsConfig {
    std::map<std::string, AdFill, std::less<>> fills; // "network.format"; unlisted: AdFill{}
    float dpi = 320;                                  // the screen's reported dots per inch
    std::string orientation = "LandscapeLeft";        // the device orientation
    std::string packageId = "com.vestrel.quillmoor";  // what the system reports for the app
    // Seconds of real time the simulated viewer watches a full-screen ad before closing it;
    // negative: it stays until its close button is pressed.
    float closeAfter = 2;

    const AdFill& fill(std::string_view network, std::string_view format) const;
};

// Merges a document of the ads.json schema into config: what it names replaces what was there.
// Returns the errors as "where: what" (where = prefix + JSON pointer); on errors config may hold
// the entries read before the first bad one.
std::vector<std::string> mergeAdsConfig(AdsConfig& config, const nlohmann::json& doc,
                                        const std::string& prefix);
// Reads a file of the schema on top of the defaults; errors name the file.
std::optional<AdsConfig> readAdsConfig(const std::filesystem::path& file,
                                       std::vector<std::string>& errors);

// The file `--ads` names for every engine of the process, or empty for
// <assets>/config/ads.json. Set before the engine starts.
void setAdsConfigFile(std::filesystem::path file);
const std::filesystem::path& adsConfigFile();

} // namespace platform::ads
