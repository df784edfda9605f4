#pragma once

// The scene face of the ad simulators, so that a scenario (or a test scene) can change what the
// networks answer in the middle of a run and print what they were asked. Any scene may carry it.

#include "platform/core/Component.h"

#include <string>

namespace platform::ads {

class AdSimulator : public Component {
public:
    // Amends the run's ad configuration with a JSON document of the ads.json schema, e.g.
    // {"networks": {"audience": {"interstitial": {"fills": false}}}}; errors are logged with
    // their place and nothing is changed then. Loads already in flight keep their answer.
    void Configure(const std::string& json);
    // The device turns (the banner controller re-applies its position on the next frame).
    void SetOrientation(const std::string& orientation);
    // Logs "[ads] calls: N" and then each recorded call.
    void PrintCalls();
    void ClearCalls();
};

} // namespace platform::ads
