/*
 * Keeps one Audience Network interstitial and one rewarded video loaded ahead. Start loads the
 * first ad, DidLoad sets isLoaded, and a show spends the ad and loads the next. Both components
 * share the wire and show templates and differ only in ad type, unit id and log text.
 */
#include "ads/AudienceAds.h"

#include "ads/AdFlags.h"
#include "ads/AddIds.h"
#include "ads/AdmobScript.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

using namespace platform;

Ref<InterstitialAdTest> InterstitialAdTest::instance;
Ref<RewardedVideoAdTest> RewardedVideoAdTest::instance;

namespace {

// The callbacks both full-screen wrappers give their ad; `texts` starts "Interstitial" or
// "RewardedVideo".
template <class W> void wire(W& wrapper, audience::Ad& ad, const std::string& texts) {
    // The callbacks can outlive the wrapper, so they reach it through a Ref and skip the flag when
    // it is gone.
    Ref<W> self(&wrapper);
    ad.DidLoad = [self, texts] {
        logInfo(texts + " ad loaded.");
        if (W* w = self.get()) w->isLoaded = true;
    };
    // A failure leaves isLoaded alone and starts no retry; the next show call decides what
    // happens.
    ad.DidFailWithError = [texts](const std::string& error) {
        logInfo(texts + " ad failed to load with error: " + error);
    };
    ad.WillLogImpression = [texts] { logInfo(texts + " ad logged impression."); };
    ad.DidClick = [texts] { logInfo(texts + " ad clicked."); };
}

// What both show operations do; `load` starts the next ad.
template <class W, class A> void show(W& wrapper, std::shared_ptr<A>& ad, void (W::*load)()) {
    if (wrapper.isLoaded && ad) {
        ad->Show();
        // The flag is cleared before the load, because clearing it afterwards could erase a
        // DidLoad that arrives during the load call.
        wrapper.isLoaded = false;
        (wrapper.*load)();
    } else if (adflags::flag(adflags::kPOP) == 1) {
        // Without a live AdmobScript nothing is shown, but the new load below still runs.
        if (AdmobScript* admob = AdmobScript::instance.get()) admob->showInterstitial();
        (wrapper.*load)();
    } else {
        adflags::note("audience", "no ad loaded and POP is not 1: nothing shown, nothing loaded");
    }
}

} // namespace

void InterstitialAdTest::Start() {
    instance = Ref<InterstitialAdTest>(this);
    LoadInterstitial();
}

void InterstitialAdTest::OnDestroy() {
    if (interstitialAd) interstitialAd->Dispose();
    logInfo("InterstitialAdTest was destroyed!");
}

void InterstitialAdTest::LoadInterstitial() {
    AddIds::EnsureLoaded();
    // Replaces the previous ad object. The callbacks are attached before LoadAd, so none of its
    // events can come too early.
    interstitialAd = audience::InterstitialAd::create(AddIds::FBInit);
    interstitialAd->Register(gameObject());
    wire(*this, *interstitialAd, "Interstitial");
    interstitialAd->LoadAd();
}

void InterstitialAdTest::ShowInterstitial() {
    show(*this, interstitialAd, &InterstitialAdTest::LoadInterstitial);
}

void InterstitialAdTest::NextScene() {
    engine().scenes().loadScene("AdViewScene");
}

void RewardedVideoAdTest::Start() {
    instance = Ref<RewardedVideoAdTest>(this);
    LoadRewardedVideo();
}

void RewardedVideoAdTest::OnDestroy() {
    // The pointer is null if the component is destroyed before Start ran.
    if (rewardedVideoAd) rewardedVideoAd->Dispose();
    logInfo("RewardedVideoAdTest was destroyed!");
}

void RewardedVideoAdTest::LoadRewardedVideo() {
    AddIds::EnsureLoaded();
    rewardedVideoAd = audience::RewardedVideoAd::create(AddIds::FBRv);
    rewardedVideoAd->Register(gameObject());
    wire(*this, *rewardedVideoAd, "RewardedVideo");
    rewardedVideoAd->LoadAd();
}

void RewardedVideoAdTest::ShowRewardedVideo() {
    show(*this, rewardedVideoAd, &RewardedVideoAdTest::LoadRewardedVideo);
}

void RewardedVideoAdTest::NextScene() {
    engine().scenes().loadScene("Test");
}
