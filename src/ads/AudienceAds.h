#pragma once

// The Audience Network wrappers of Google Play mode: the interstitial and the rewarded video, each
// keeping one ad loaded ahead and handing over to the AdMob chain (while "POP" is 1) when it has
// none. Scene data places them (the first scene's ad object); `instance` is the last one started.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/services/ads/AudienceNetwork.h"

#include <memory>

class InterstitialAdTest : public platform::Component {
public:
    static platform::Ref<InterstitialAdTest> instance;
    std::shared_ptr<platform::audience::InterstitialAd> interstitialAd;
    bool isLoaded = false;

    void Start() override;
    void OnDestroy() override;
    void LoadInterstitial();
    // Shows the loaded ad and loads the next; else, while "POP" is 1, the AdMob chain and a new
    // load; else nothing (no load either).
    void ShowInterstitial();
    void NextScene(); // "AdViewScene"
};

class RewardedVideoAdTest : public platform::Component {
public:
    static platform::Ref<RewardedVideoAdTest> instance;
    std::shared_ptr<platform::audience::RewardedVideoAd> rewardedVideoAd;
    bool isLoaded = false;

    void Start() override;
    void OnDestroy() override;
    void LoadRewardedVideo();
    void ShowRewardedVideo(); // as ShowInterstitial, with the rewarded video
    void NextScene();         // "Test"
};
