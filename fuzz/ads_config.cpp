// Reads any bytes as an ad configuration (the --ads file): a document that parses either merges
// with located errors or merges cleanly, and a clean result keeps every delay finite and >= 0.
#include "platform/services/ads/AdsConfig.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    platform::ads::AdsConfig config;
    const auto errors = platform::ads::mergeAdsConfig(config, doc, "fuzz:");
    for (const auto& e : errors)
        if (e.rfind("fuzz:", 0) != 0) __builtin_trap();
    if (!errors.empty()) return 0;
    for (const auto& [key, fill] : config.fills)
        if (!std::isfinite(fill.after) || fill.after < 0) __builtin_trap();
    if (!(config.dpi > 0)) __builtin_trap();
    return 0;
}
