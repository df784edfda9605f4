/*
 * Draws test buttons and calls the ad networks straight from them. admobdemo draws only while
 * "Test" is the active scene, and its two buttons show one referenced object and hide the other;
 * the two panel classes draw the network buttons from their own OnGUI. A button's action runs
 * inside the OnGUI call that reports the press, and the one delayed step is the ironSource reload,
 * which is invoked by name.
 */
#include "ads/TestPanels.h"

#include "ads/AddsCalling.h"
#include "ads/AdmobScript.h"
#include "core/ServiceCalls.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/services/ads/AppLovin.h"
#include "platform/services/ads/IronSource.h"
#include "platform/ui/Gui.h"

using namespace platform;

namespace {

void loadNativeAdScene() {
    Scene* current = engine().scenes().activeScene();
    // The name is copied before the load, so the screen logged below is the one being left, and
    // the scene pointer is not used afterwards.
    const std::string name = current ? current->name() : "";
    engine().scenes().loadScene("NativeAdScene");
    // The hook may be unset; the press then only loads the scene.
    if (const auto& log = AS::serviceHooks().logScreen) log(name);
}
} // namespace

void admobdemo::OnGUI() {
    const Scene* active = engine().scenes().activeScene();
    if (!active || active->name() != "Test") return;
    auto set = [](const Ref<GameObject>& go, bool on) {
        // A reference that yields null is skipped, so one panel can be switched without the other.
        if (GameObject* g = go.get()) g->SetActive(on);
    };
    if (gui::button({700, 0, 200, 50}, "Show_Game_Ads")) {
        set(ShowGameAds, true);
        set(ShowIndieAds, false);
    }
    if (gui::button({950, 0, 200, 50}, "Show_Indie_Ads")) {
        set(ShowIndieAds, true);
        set(ShowGameAds, false);
    }
}

void ShowGameAds::OnGUI() {
    if (gui::button({700, 150, 500, 70}, "Show_Ads")) AddsCalling::Show_Ads();
    if (gui::button({700, 225, 500, 70}, "Show_Rewarded_Ads")) AddsCalling::Show_Rewarded_Ads();
    if (gui::button({700, 300, 500, 70}, "Show_Amazon_Ads")) AddsCalling::Amazon_Show_Ads();
    if (gui::button({700, 375, 500, 70}, "Load_FB_Native_Scene")) loadNativeAdScene();
}

void ShowIndieAds::OnGUI() {
    if (gui::button({700, 75, 500, 70}, "Show_Admob"))
        if (AdmobScript* admob = AdmobScript::instance.get()) admob->showInterstitial();
    if (gui::button({700, 300, 500, 70}, "Show_Applovin")) {
        // The rewarded format goes first, and its replacement is requested right after the show.
        // The preloaded interstitial is tried only when no rewarded one is ready; with neither,
        // the press does nothing.
        if (applovin::IsIncentInterstitialReady()) {
            applovin::ShowRewardedInterstitial();
            applovin::LoadRewardedInterstitial();
        } else if (applovin::HasPreloadedInterstitial()) {
            applovin::ShowInterstitial();
        }
    }
    if (gui::button({700, 375, 500, 70}, "Show_Banners")) {
        AdmobScript::BannerBC();
        AddsCalling::Pannels_Banner();
    }
    if (gui::button({700, 525, 500, 70}, "Show_IronSource")) {
        if (ironsource::isInterstitialReady()) {
            ironsource::showInterstitial();
            // The method is named by text, so renaming Load means changing this string too.
            Invoke("Load", kIronSourceReload);
        } else if (ironsource::isRewardedVideoAvailable()) {
            ironsource::showRewardedVideo();
        }
        // Runs on every press, whether an interstitial, a rewarded video or neither was shown
        // above.
        ironsource::loadBanner(ironsource::BannerSize::BANNER, ironsource::BannerPosition::TOP);
        ironsource::displayBanner();
    }
    if (gui::button({700, 600, 500, 70}, "Show_AdC_Amazon")) AddsCalling::Amazon_Show_Ads();
    if (gui::button({700, 675, 500, 70}, "Load_FB_Native_Scene")) loadNativeAdScene();
}

void ShowIndieAds::Load() {
    ironsource::loadInterstitial();
}
