/*
 * Lets a scene change the simulated networks' answers during a run and read back the recorded
 * calls, working through the running engine's shared AdNetworks hub.
 */
#include "platform/services/ads/AdSimulator.h"

#include "platform/core/Log.h"
#include "platform/services/ads/AdNetworks.h"

#include <nlohmann/json.hpp>

namespace platform::ads {

void AdSimulator::Configure(const std::string& json) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error& e) {
        logError(std::string("AdSimulator.Configure: not JSON (") + e.what() +
                 "); the ad configuration is unchanged");
        return;
    }
    // The merge runs on a copy because mergeAdsConfig writes valid entries even when others fail:
    // a document with a good "device" and an unknown network must change nothing.
    AdsConfig amended = adNetworks().config();
    const auto errors = mergeAdsConfig(amended, doc, "AdSimulator.Configure:");
    for (const auto& e : errors)
        logError(e);
    if (!errors.empty()) return logError("The ad configuration is unchanged");
    adNetworks().config() = std::move(amended);
    adNetworks().record("simulator", "configure " + doc.dump());
}

void AdSimulator::SetOrientation(const std::string& orientation) {
    if (orientation.empty()) return logError("AdSimulator.SetOrientation: give an orientation");
    // Any non-empty text is stored; it is not checked against a list of orientations.
    adNetworks().config().orientation = orientation;
    adNetworks().record("simulator", "orientation " + orientation);
}

void AdSimulator::PrintCalls() {
    const auto& calls = adNetworks().calls();
    logInfo("[ads] calls: " + std::to_string(calls.size()));
    for (const auto& c : calls)
        logInfo("[ads]   " + c);
}

void AdSimulator::ClearCalls() {
    adNetworks().clearCalls();
}

} // namespace platform::ads
