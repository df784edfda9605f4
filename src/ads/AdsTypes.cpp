/*
 * Ties string names to the ad components, their fields and their methods, so that scene data and
 * calls by name can find them, and separately returns the layer's static state to empty. The
 * strings are the contract: a renamed C++ member breaks the build at its member pointer, but a
 * changed string compiles and simply stops matching whatever still uses the old name. Registration
 * only describes the types; it creates no component and requests no ad.
 */
#include "ads/AdsTypes.h"

#include "ads/AdViewTest.h"
#include "ads/AddIds.h"
#include "ads/Adds.h"
#include "ads/AddsCalling.h"
#include "ads/AdmobNative.h"
#include "ads/AdmobScript.h"
#include "ads/AudienceAds.h"
#include "ads/InhouseBanner.h"
#include "ads/MainMenuIH.h"
#include "ads/TestNotifications.h"
#include "ads/TestPanels.h"
#include "platform/core/TypeBuilder.h"
#include "platform/services/ads/AdServiceTypes.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

void registerAdsTypes() {
    using platform::Component;
    using platform::registerType;
    platform::registerAdServiceTypes();

    // These are static fields, so a value written through any one AddIds component changes the
    // identifier for the whole ad layer. AdmobScript and the Audience Network wrappers read them
    // when they create an ad, so a later change affects the next ad, not one already requested.
    registerType<AddIds, Component>("AddIds")
        .staticField("AdmobInterstitialId", &AddIds::AdmobInterstitialId)
        .staticField("AdmobInterstitialId_Amazon", &AddIds::AdmobInterstitialId_Amazon)
        .staticField("FBInit", &AddIds::FBInit)
        .staticField("FBRv", &AddIds::FBRv)
        .staticField("FBBanner", &AddIds::FBBanner)
        .staticField("AppName", &AddIds::AppName)
        .staticField("Version", &AddIds::Version)
        .staticField("Bundle", &AddIds::Bundle)
        .staticField("ABundle", &AddIds::ABundle);

    registerType<Adds, Component>("Adds")
        .field("SmartBanner", &Adds::SmartBanner)
        .field("TopBanner", &Adds::TopBanner)
        .field("IsFamily", &Adds::IsFamily)
        .field("IsAmazon", &Adds::IsAmazon);

    registerType<TestNotifications, Component>("TestNotifications")
        .field("openText", &TestNotifications::openText)
        .field("input", &TestNotifications::input)
        .field("messeges", &TestNotifications::messeges)
        .field("messege", &TestNotifications::messege)
        .field("index", &TestNotifications::index)
        .method("SendNotification", &TestNotifications::SendNotification);

    // Every entry is a static method and no field is registered, so the component carries no scene
    // data of its own.
    registerType<AddsCalling, Component>("AddsCalling")
        .staticMethod("Show_Ads", &AddsCalling::Show_Ads)
        .staticMethod("Amazon_Show_Ads", &AddsCalling::Amazon_Show_Ads)
        .staticMethod("Show_Rewarded_Ads", &AddsCalling::Show_Rewarded_Ads)
        .staticMethod("Show_Rating", &AddsCalling::Show_Rating)
        .staticMethod("More_Games", &AddsCalling::More_Games)
        .staticMethod("Top_Banner", &AddsCalling::Top_Banner)
        .staticMethod("Pannels_Banner", &AddsCalling::Pannels_Banner)
        .staticMethod("Remove_Banner", &AddsCalling::Remove_Banner)
        .staticMethod("Admob_Banner_Failed", &AddsCalling::Admob_Banner_Failed)
        .staticMethod("Open_PrivacyPolicy", &AddsCalling::Open_PrivacyPolicy);

    // The Init functions are left out, so a caller by name goes through the Banner functions,
    // which hide the previous view and keep PAK in step. "Load" must stay equal to the name
    // showInterstitial passes to Invoke. The static SDK pointers are run-time state and are not
    // registered either.
    registerType<AdmobScript, Component>("AdmobScript")
        .method("initAdmob", &AdmobScript::initAdmob)
        .method("RequestInterstitial", &AdmobScript::RequestInterstitial)
        .method("showInterstitial", &AdmobScript::showInterstitial)
        .method("showInterstitial_Amazon", &AdmobScript::showInterstitial_Amazon)
        .method("Load", &AdmobScript::Load)
        .staticMethod("BannerTL", &AdmobScript::BannerTL)
        .staticMethod("BannerTR", &AdmobScript::BannerTR)
        .staticMethod("BannerTC", &AdmobScript::BannerTC)
        .staticMethod("BannerBL", &AdmobScript::BannerBL)
        .staticMethod("BannerBR", &AdmobScript::BannerBR)
        .staticMethod("BannerBC", &AdmobScript::BannerBC)
        .staticMethod("Hidee", &AdmobScript::Hidee)
        .method("RequestRewardBasedVideo", &AdmobScript::RequestRewardBasedVideo)
        .method("ShowRewardBasedVideo", &AdmobScript::ShowRewardBasedVideo);

    // The five identifiers are plain strings set per component, unlike the static ones of AddIds.
    // The plugin pointer `ad` exists only at run time and is not registered.
    registerType<AdmobNative, Component>("AdmobNative")
        .field("appID", &AdmobNative::appID)
        .field("bannerID", &AdmobNative::bannerID)
        .field("interstitialID", &AdmobNative::interstitialID)
        .field("videoID", &AdmobNative::videoID)
        .field("nativeBannerID", &AdmobNative::nativeBannerID)
        .method("initAdmob", &AdmobNative::initAdmob);

    // isLoaded is reachable from scene data, so it may be true before any ad exists; the show
    // operation therefore tests the ad pointer as well as the flag.
    registerType<InterstitialAdTest, Component>("InterstitialAdTest")
        .field("isLoaded", &InterstitialAdTest::isLoaded)
        .method("LoadInterstitial", &InterstitialAdTest::LoadInterstitial)
        .method("ShowInterstitial", &InterstitialAdTest::ShowInterstitial)
        .method("NextScene", &InterstitialAdTest::NextScene);
    // Has the same shape as the interstitial wrapper, and the same rule for isLoaded applies.
    registerType<RewardedVideoAdTest, Component>("RewardedVideoAdTest")
        .field("isLoaded", &RewardedVideoAdTest::isLoaded)
        .method("LoadRewardedVideo", &RewardedVideoAdTest::LoadRewardedVideo)
        .method("ShowRewardedVideo", &RewardedVideoAdTest::ShowRewardedVideo)
        .method("NextScene", &RewardedVideoAdTest::NextScene);
    // Hidee is the one static method here, so HideBanner can call it without holding an
    // AdViewTest; the other operations need an instance.
    registerType<AdViewTest, Component>("AdViewTest")
        .field("currentAdViewPosition", &AdViewTest::currentAdViewPosition)
        .field("currentDeviceOrientation", &AdViewTest::currentDeviceOrientation)
        .method("ShowBannerTop", &AdViewTest::ShowBannerTop)
        .method("ShowBannerBottom", &AdViewTest::ShowBannerBottom)
        .staticMethod("Hidee", &AdViewTest::Hidee)
        .method("ChangePosition", &AdViewTest::ChangePosition)
        .method("setAdViewPosition", &AdViewTest::setAdViewPosition)
        .method("NextScene", &AdViewTest::NextScene);

    // The two fields share their names with the two component types registered next:
    // &admobdemo::ShowGameAds is a field, while registerType<ShowGameAds> names a class.
    registerType<admobdemo, Component>("admobdemo")
        .field("ShowGameAds", &admobdemo::ShowGameAds)
        .field("ShowIndieAds", &admobdemo::ShowIndieAds);
    registerType<ShowGameAds, Component>("ShowGameAds");
    registerType<ShowIndieAds, Component>("ShowIndieAds").method("Load", &ShowIndieAds::Load);

    registerType<MainMenuIH, Component>("MainMenuIH")
        .staticMethod("banners", &MainMenuIH::banners)
        .staticMethod("banners2", &MainMenuIH::banners2);
    // "Timer" has to match the string DOYU::Start passes to Invoke. DOYU1 also has a Timer, but
    // that one is a coroutine started by a direct call, so it needs no name here.
    registerType<DOYU, Component>("DOYU").method("Timer", &DOYU::Timer);
    registerType<DOYU1, Component>("DOYU1");
    // "OnDisable" is the name NutralBuild::Start hands to Invoke for its delayed switch to family
    // mode.
    registerType<NutralBuild, Component>("NutralBuild")
        .method("OnDisable", &NutralBuild::OnDisable);
    registerType<HideBanner, Component>("HideBanner");
    registerType<NativeAdsController, Component>("NativeAdsController")
        .method("NextScene", &NativeAdsController::NextScene);
    // "disable" is likewise the string that disapleit::Start schedules, so both must change
    // together.
    registerType<disapleit, Component>("disapleit").method("disable", &disapleit::disable);
    registerType<GoAwayAtEscapeKey, Component>("GoAwayAtEscapeKey");

    installAdHooks();
}

void resetAdsStatics() {
    // Without this, an instance still alive from the previous engine would make Awake destroy the
    // new AdmobScript as a duplicate.
    AdmobScript::instance = {};
    // Resetting the shared pointers drops this layer's ownership of the banner and the
    // interstitial; another holder of the same object would keep it alive.
    AdmobScript::bannerView.reset();
    AdmobScript::interstitial.reset();
    // Only the pointer is forgotten, since the object belongs to the SDK. ShowRewardBasedVideo
    // then takes its interstitial path until a video is requested again.
    AdmobScript::reward = nullptr;
    InterstitialAdTest::instance = {};
    RewardedVideoAdTest::instance = {};
    AdViewTest::instance = {};
    AdViewTest::BannerAdLoadFailed.clear();
    // An empty callback is a valid state: DOYU1::Timer tests it before calling.
    DOYU1::updateUI = nullptr;
    // The next EnsureLoaded call has to come before any identifier is read; the functions that
    // create ads make that call themselves.
    AddIds::Reset();
}
