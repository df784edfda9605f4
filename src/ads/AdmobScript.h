#pragma once

// The AdMob integration through the SDK wrapper: the interstitial of both distribution modes
// with the cross-network fallback chain of Google Play mode (ironSource, then AppLovin), the six
// fixed banner positions, and the rewarded-video object. One per run, kept across scene loads;
// a later copy destroys its own object. Game code reaches it through `instance`.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/services/ads/AdMobSdk.h"

#include <memory>

// Seconds from an ironSource show to its next load; the test panel waits the same.
inline constexpr float kIronSourceReload = 2;

class AdmobScript : public platform::Component {
public:
    static platform::Ref<AdmobScript> instance;
    static std::shared_ptr<platform::admob::BannerView> bannerView;       // the banner created last
    static std::shared_ptr<platform::admob::InterstitialAd> interstitial; // requested last
    static platform::admob::RewardBasedVideoAd* reward; // the SDK's object once requested

    void Awake() override;
    void Start() override;

    void initAdmob();
    void RequestInterstitial();
    // Google Play chain: the AdMob interstitial; else, while "POP" is 1, an ironSource load in
    // 2 s and the first ready of ironSource rewarded, ironSource interstitial, AppLovin rewarded
    // interstitial, AppLovin preloaded interstitial.
    void showInterstitial();
    void showInterstitial_Amazon(); // AdMob only
    void Load();                    // ironSource: load an interstitial (invoked by name)

    static void BannerTL();
    static void BannerTR();
    static void BannerTC();
    static void BannerBL();
    static void BannerBR();
    static void BannerBC();
    static void InitBannerTopLeft();
    static void InitBannerTopRight();
    static void InitBannerTopCenter();
    static void InitBannerBottomLeft();
    static void InitBannerBottomRight();
    static void InitBannerBottomCenter();
    // Hides the banner view while "PAK" is 1 and sets "PAK" to 0; otherwise nothing.
    static void Hidee();

    void RequestRewardBasedVideo();
    void ShowRewardBasedVideo();
    static platform::admob::AdRequest createAdRequest();

    // The interstitial's handlers (subscribed by RequestInterstitial).
    void HandleOnAdOpening();
    void HandleOnAdLoaded();
    void HandleOnAdLeavingApplication();
    void HandleOnAdClosed();
    void HandleOnAdFailedToLoad(const std::string& message);
    // Handlers of the banner events, kept for wiring by hand; nothing subscribes them.
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const std::string& message);
    void HandleAdOpened();
    void HandleAdClosing();
    void HandleAdClosed();
    void HandleAdLeftApplication();
};
