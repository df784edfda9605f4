#pragma once

#include <functional>
#include <string>

namespace AS {

// Where the ad and analytics layers plug into game code: each installs its entry point here.
// Until one is installed the call does nothing.
struct ServiceHooks {
    std::function<void()> showInterstitial;            // the ad facade's interstitial
    std::function<void(const std::string&)> logScreen; // the analytics screen view
    std::function<void()> showRating;                  // the ad facade's rating prompt
    std::function<void()> moreGames;                   // the ad facade's more-games page
};
ServiceHooks& serviceHooks();

// Runs a call into the ad or analytics layer; whatever it throws is caught and ignored, so a
// failing service never reaches gameplay.
template <class Fn> void guardServiceCall(Fn&& fn) noexcept {
    try {
        fn();
    } catch (...) {
    }
}

} // namespace AS
