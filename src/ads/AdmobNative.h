#pragma once

// The AdMob plugin's start-up and event handlers: the plugin serves the banners of Amazon mode
// and the panel banner. On a failed banner load in Amazon mode the in-house banner takes its
// place. Scene data places it; on first activation it initialises the plugin.

#include "platform/core/Component.h"
#include "platform/services/ads/AdMobPlugin.h"

#include <string>

class AdmobNative : public platform::Component {
public:
    platform::admobplugin::Admob* ad = nullptr; // the plugin's shared instance
    std::string appID, bannerID, interstitialID, videoID, nativeBannerID;

    void Start() override;
    void OnDestroy() override;
    void initAdmob();

    void onInterstitialEvent(const std::string& eventName, const std::string& msg);
    void onBannerEvent(const std::string& eventName, const std::string& msg);
    void onRewardedVideoEvent(const std::string& eventName, const std::string& msg);
    void onNativeBannerEvent(const std::string& eventName, const std::string& msg);
};
