/*
 * Turns the component's scene settings into stored flags in Awake and starts the ad services in
 * Awake and Start. The identifiers have to be loaded before a network is given its key, and the
 * banner style must be stored before the flag derived from it.
 */
#include "ads/Adds.h"

#include "ads/AdFlags.h"
#include "ads/AddIds.h"
#include "ads/AdmobScript.h"
#include "platform/services/ads/AppLovin.h"
#include "platform/services/ads/IronSource.h"

using namespace platform;

void Adds::Awake() {
    AddIds::EnsureLoaded();
    // While ads are suppressed the stored style stays as it was. Otherwise both settings give 1,
    // TopBanner alone gives 2 and neither gives 0.
    if (adflags::flag(adflags::kAdspur) == 0)
        adflags::setFlag(adflags::kBanner, SmartBanner ? 1 : TopBanner ? 2 : 0);
    ironsource::init(AddIds::Appkey);
    ironsource::loadInterstitial();
    adflags::setFlag(adflags::k2ads, 0);
    adflags::setFlag(adflags::kRefresh, 0);
    // Taken from the stored style and not from the two settings, so it also follows a style kept
    // while ads are suppressed.
    adflags::setFlag(adflags::kDisapleit, adflags::flag(adflags::kBanner) != 0 ? 1 : 0);
    adflags::setFlag(adflags::kIsFamily, IsFamily ? 1 : 0);
    if (IsAmazon) {
        adflags::setFlag(adflags::kAmazonAds, 1);
        // Amazon mode overrides the family setting written just above.
        adflags::setFlag(adflags::kIsFamily, 0);
    } else {
        adflags::setFlag(adflags::kAmazonAds, 0);
    }
    adflags::setFlag(adflags::kShowAds, 1);
}

void Adds::Start() {
    DontDestroyOnLoad(gameObject());
    adflags::note("device", "screen sleep time-out " + std::to_string(kNeverSleep) + " (never)");
    applovin::SetSdkKey(AddIds::AppLovinSdkKey);
    applovin::InitializeSdk();
    applovin::PreloadInterstitial();
    applovin::LoadRewardedInterstitial();
    if (AdmobScript* admob = AdmobScript::instance.get()) admob->RequestInterstitial();
    InstantiatePrefab("Notification");
}
