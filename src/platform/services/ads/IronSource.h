#pragma once

// A simulator of the ironSource SDK with the operations the game uses: initialise with an app
// key, interstitial load/ready/show, rewarded-video availability/show (the SDK loads rewarded
// videos by itself once initialised, and again after each show), banner load/display/hide and
// its banner-load-failed event. Answers follow the run's configuration ("ironsource" network).
// Game code includes it. Per engine: the real SDK is one per process.

#include <functional>
#include <string>

namespace platform::ironsource {

enum class BannerSize { BANNER, LARGE, RECTANGLE, SMART };
enum class BannerPosition { TOP, BOTTOM };

// The app key is recorded by its length only: it is a credential of the account.
void init(const std::string& appKey);
void loadInterstitial();
bool isInterstitialReady();
void showInterstitial(); // recorded and ignored when none is ready
bool isRewardedVideoAvailable();
void showRewardedVideo();
void loadBanner(BannerSize size, BannerPosition position);
void displayBanner();
void hideBanner();
// The one subscriber of the SDK's banner-load-failed event (the error text as argument).
void setBannerAdLoadFailed(std::function<void(const std::string& error)> handler);

} // namespace platform::ironsource
