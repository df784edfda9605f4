#pragma once

// A simulator of the AppLovin SDK with the operations the game uses: SDK key, initialisation,
// the preloaded interstitial of the default zone and the rewarded (incentivised) interstitial.
// Answers follow the run's configuration ("applovin" network: interstitial, rewarded). Game code
// includes it. Per engine.

#include <string>

namespace platform::applovin {

// The SDK key is recorded by its length only.
void SetSdkKey(const std::string& key);
void InitializeSdk();
void PreloadInterstitial(); // the default zone
bool HasPreloadedInterstitial();
void ShowInterstitial(); // the preloaded one; recorded and ignored when there is none
void LoadRewardedInterstitial();
bool IsIncentInterstitialReady();
void ShowRewardedInterstitial();

} // namespace platform::applovin
