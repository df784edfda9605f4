/*
 * Keeps a ready flag for the interstitial and one for the rewarded ad in a per-engine state. A
 * load goes to the shared ad-network simulator, and its answer sets the flag; a show is refused
 * unless the flag is set, and clears it. Each show therefore needs a fresh successful load before
 * it.
 */
#include "platform/services/ads/AppLovin.h"

#include "platform/core/Engine.h"
#include "platform/services/ads/AdNetworks.h"

#include <memory>

namespace platform::applovin {

namespace {

struct AppLovinState {
    explicit AppLovinState(Engine&) {}
    bool interstitialReady = false;
    bool rewardedReady = false;
    // Passed along with each load, because the load callbacks hold a plain reference to this state
    // and must not run once it is gone.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

AppLovinState& state() {
    return engine().service<AppLovinState>();
}
void record(const std::string& call) {
    ads::adNetworks().record("applovin", call);
}

} // namespace

void SetSdkKey(const std::string& key) {
    record("sdk key=(" + std::to_string(key.size()) + " characters)");
}

void InitializeSdk() {
    record("initialize");
}

void PreloadInterstitial() {
    record("interstitial preload zone=default");
    AppLovinState& s = state();
    ads::adNetworks().load("applovin", "interstitial", s.alive, [&s](const ads::AdFill& fill) {
        // A failed answer overwrites the flag too, so an ad that was ready stops being ready when
        // a reload fails.
        s.interstitialReady = fill.fills;
        record(fill.fills ? "interstitial preloaded" : "interstitial failed error=" + fill.error);
    });
}

bool HasPreloadedInterstitial() {
    return state().interstitialReady;
}

void ShowInterstitial() {
    AppLovinState& s = state();
    if (!s.interstitialReady) return record("interstitial show refused: none preloaded");
    s.interstitialReady = false;
    record("interstitial show");
    ads::adNetworks().showFullScreen("AppLovin interstitial", nullptr);
}

void LoadRewardedInterstitial() {
    record("rewarded load zone=default");
    AppLovinState& s = state();
    ads::adNetworks().load("applovin", "rewarded", s.alive, [&s](const ads::AdFill& fill) {
        s.rewardedReady = fill.fills;
        record(fill.fills ? "rewarded ready" : "rewarded failed error=" + fill.error);
    });
}

bool IsIncentInterstitialReady() {
    return state().rewardedReady;
}

void ShowRewardedInterstitial() {
    AppLovinState& s = state();
    if (!s.rewardedReady) return record("rewarded show refused: not ready");
    // Nothing is reloaded here: the game has to call LoadRewardedInterstitial again before the
    // next show.
    s.rewardedReady = false;
    record("rewarded show");
    ads::adNetworks().showFullScreen("AppLovin rewarded interstitial", nullptr);
}

} // namespace platform::applovin
