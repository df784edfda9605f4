/*
 * Connects the events of the shared AdMob plugin to this component. Start installs a handler for
 * each kind of ad and then initialises the plugin; events come back by name. A loaded interstitial
 * is shown at once, a failed banner can give way to the in-house one, and the other events are
 * only logged.
 */
#include "ads/AdmobNative.h"

#include "ads/AdFlags.h"
#include "platform/core/Log.h"

using namespace platform;
namespace plugin = platform::admobplugin;

void AdmobNative::Start() {
    initAdmob();
}

void AdmobNative::OnDestroy() {
    // The plugin outlives this component: its handlers must not call into a destroyed one.
    if (!ad) return;
    ad->bannerEventHandler = nullptr;
    ad->interstitialEventHandler = nullptr;
    ad->rewardedVideoEventHandler = nullptr;
    ad->nativeBannerEventHandler = nullptr;
}

void AdmobNative::initAdmob() {
    appID = bannerID = interstitialID = videoID = nativeBannerID = "";
    const plugin::AdProperties properties;
    ad = &plugin::Admob::Instance();
    Ref<AdmobNative> self(this);
    // Builds a plugin callback from a member function. It holds a Ref to the component and drops
    // the event if the component is gone by the time it arrives.
    auto handler = [self](void (AdmobNative::*fn)(const std::string&, const std::string&)) {
        return [self, fn](const std::string& e, const std::string& m) {
            if (AdmobNative* s = self.get()) (s->*fn)(e, m);
        };
    };
    ad->bannerEventHandler = handler(&AdmobNative::onBannerEvent);
    ad->interstitialEventHandler = handler(&AdmobNative::onInterstitialEvent);
    ad->rewardedVideoEventHandler = handler(&AdmobNative::onRewardedVideoEvent);
    ad->nativeBannerEventHandler = handler(&AdmobNative::onNativeBannerEvent);
    // Runs after the handlers are installed, so an event raised during initialisation is not
    // missed.
    ad->initAdmob(properties);
}

void AdmobNative::onInterstitialEvent(const std::string& eventName, const std::string& msg) {
    logInfo("handler onAdmobEvent---" + eventName + "   " + msg);
    if (eventName == plugin::onAdLoaded) plugin::Admob::Instance().showInterstitial();
}

void AdmobNative::onBannerEvent(const std::string& eventName, const std::string& msg) {
    logInfo("handler onAdmobBannerEvent---" + eventName + "   " + msg);
    // The flags are read when the event arrives, so a banner turned off by Remove_Banner, which
    // stores style 0, is not replaced. The swap is also limited to Amazon mode with ads not
    // suppressed.
    if (eventName == plugin::onAdFailedToLoad && adflags::flag(adflags::kBanner) != 0 &&
        adflags::flag(adflags::kAdspur) == 0 && adflags::flag(adflags::kAmazonAds) == 1) {
        plugin::Admob::Instance().removeBanner(std::string(adflags::kDefaultBanner));
        adflags::setChildActive(adflags::kBanClone, 0, true);
    }
}

void AdmobNative::onRewardedVideoEvent(const std::string& eventName, const std::string& msg) {
    logInfo("handler onRewardedVideoEvent---" + eventName + "  rewarded: " + msg);
}

void AdmobNative::onNativeBannerEvent(const std::string& eventName, const std::string& msg) {
    logInfo("handler onAdmobNativeBannerEvent---" + eventName + "   " + msg);
}
