/*
 * Keeps one AdMob interstitial requested ahead, shows it on demand and requests the next one
 * straight after a show; when none is loaded, the show call may pass on to ironSource and
 * AppLovin. Banners run through one helper that hides the view already up, lets an Init function
 * build, load and show a new one, and records the result in the PAK flag. A rewarded video that is
 * not loaded falls back to the interstitial path. The SDK objects are static, so all callers share
 * them, and the banner functions work without an instance.
 */
#include "ads/AdmobScript.h"

#include "ads/AdFlags.h"
#include "ads/AddIds.h"
#include "ads/DeviceTypeChecker.h"
#include "platform/core/Log.h"
#include "platform/services/ads/AppLovin.h"
#include "platform/services/ads/IronSource.h"
#include "platform/ui/Screen.h"

using namespace platform;

Ref<AdmobScript> AdmobScript::instance;
std::shared_ptr<admob::BannerView> AdmobScript::bannerView;
std::shared_ptr<admob::InterstitialAd> AdmobScript::interstitial;
admob::RewardBasedVideoAd* AdmobScript::reward = nullptr;

namespace {
constexpr int kBottomLeftX = 5;    // the bottom-left rectangle's offset from the left edge
constexpr int kBottomLeftRows = 9; // its y is the screen height over this
} // namespace

// The first live copy wins. The return matters because Destroy is deferred: without it a duplicate
// would take over `instance` and be kept across scene loads for the rest of the frame.
void AdmobScript::Awake() {
    AddIds::EnsureLoaded();
    if (instance && instance.get() != this) {
        Destroy(&gameObject()); // gone at the end of this frame: one integration per run
        return;
    }
    instance = Ref<AdmobScript>(this);
    DontDestroyOnLoad(gameObject());
}

void AdmobScript::Start() {
    RequestInterstitial();
    // Flags are stored settings, so a 1 left by an earlier run could still be there; clearing it
    // keeps the first banner call from treating a banner as already up.
    adflags::setFlag(adflags::kPAK, 0);
}

void AdmobScript::initAdmob() {
    RequestInterstitial();
}

// Replaces the static pointer on each call, so an ad that was loaded but not shown is given up by
// this class.
void AdmobScript::RequestInterstitial() {
    AddIds::EnsureLoaded();
    // Any value but 0 selects the Amazon unit: 0 gives AdmobInterstitialId, 1 gives
    // AdmobInterstitialId_Amazon.
    const std::string& unit = adflags::flag(adflags::kAmazonAds) != 0
                                  ? AddIds::AdmobInterstitialId_Amazon
                                  : AddIds::AdmobInterstitialId;
    interstitial = admob::InterstitialAd::create(unit);
    interstitial->LoadAd(admob::AdRequestBuilder().Build());
    // The callbacks hold a Ref instead of a bare `this`, because the ad object is static and can
    // outlive the component; when get() yields null the event is dropped.
    Ref<AdmobScript> self(this);
    // Wraps a handler without arguments as a callback. OnAdFailedToLoad passes a message, so its
    // callback is written out separately.
    auto call = [self](void (AdmobScript::*fn)()) {
        return [self, fn] {
            if (AdmobScript* s = self.get()) (s->*fn)();
        };
    };
    interstitial->OnAdOpening = call(&AdmobScript::HandleOnAdOpening);
    interstitial->OnAdLoaded = call(&AdmobScript::HandleOnAdLoaded);
    interstitial->OnAdFailedToLoad = [self](const std::string& message) {
        if (AdmobScript* s = self.get()) s->HandleOnAdFailedToLoad(message);
    };
    interstitial->OnAdLeavingApplication = call(&AdmobScript::HandleOnAdLeavingApplication);
    interstitial->OnAdClosed = call(&AdmobScript::HandleOnAdClosed);
}

// Each branch that shows an ad also ends the call, so one call shows at most one ad and the order
// of the branches is the order of preference.
void AdmobScript::showInterstitial() {
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        RequestInterstitial();
        return;
    }
    if (adflags::flag(adflags::kPOP) != 1)
        return adflags::note("AdmobScript", "no AdMob ad and POP is not 1: done");
    // Scheduled before any network is tried, so the ironSource interstitial is loaded again in 2
    // seconds whichever ad this call shows, and also when none is ready.
    Invoke("Load", kIronSourceReload);
    if (ironsource::isRewardedVideoAvailable()) return ironsource::showRewardedVideo();
    if (ironsource::isInterstitialReady()) {
        ironsource::showInterstitial();
        Invoke("Load", kIronSourceReload);
        return;
    }
    // AppLovin's rewarded interstitial is requested again at once, while ironSource waits for the
    // delayed Load.
    if (applovin::IsIncentInterstitialReady()) {
        applovin::ShowRewardedInterstitial();
        applovin::LoadRewardedInterstitial();
        return;
    }
    if (applovin::HasPreloadedInterstitial()) return applovin::ShowInterstitial();
    adflags::note("AdmobScript", "no network has an ad ready");
}

// When nothing is loaded it returns without a new request, which leaves the pending one in place.
void AdmobScript::showInterstitial_Amazon() {
    if (!interstitial || !interstitial->IsLoaded())
        return adflags::note("AdmobScript", "no AdMob ad loaded (Amazon mode): done");
    interstitial->Show();
    RequestInterstitial();
}

void AdmobScript::Load() {
    ironsource::loadInterstitial();
}

namespace {
// Every banner operation: the view up before is hidden first, and "PAK" ends at 1.
void banner(void (*init)()) {
    if (adflags::flag(adflags::kPAK) == 1) {
        // The hide has to come before init, which overwrites bannerView: afterwards the old view
        // can no longer be reached through that pointer.
        AdmobScript::Hidee();
        adflags::setFlag(adflags::kPAK, 1);
    }
    init();
    adflags::setFlag(adflags::kPAK, 1);
}

// Only creates the view and stores it; loadAndShow must follow before anything is requested or
// displayed.
void newView(admob::AdSize size, admob::AdPosition position) {
    AddIds::EnsureLoaded();
    AdmobScript::bannerView = admob::BannerView::create(AddIds::AdmobBannerId, size, position);
}

void loadAndShow() {
    // Reached with no view when InitBannerTopCenter built none and no earlier banner exists.
    if (!AdmobScript::bannerView) return;
    AdmobScript::bannerView->LoadAd(admob::AdRequestBuilder().Build());
    AdmobScript::bannerView->Show();
}
} // namespace

// The six Banner functions are the entry points. An Init function called directly skips the hide
// and leaves PAK as it was; with PAK at 0, Hidee would then ignore the new banner.
void AdmobScript::BannerTL() {
    banner(&InitBannerTopLeft);
}
void AdmobScript::BannerTR() {
    banner(&InitBannerTopRight);
}
void AdmobScript::BannerTC() {
    banner(&InitBannerTopCenter);
}
void AdmobScript::BannerBL() {
    banner(&InitBannerBottomLeft);
}
void AdmobScript::BannerBR() {
    banner(&InitBannerBottomRight);
}
void AdmobScript::BannerBC() {
    banner(&InitBannerBottomCenter);
}

void AdmobScript::InitBannerTopLeft() {
    // The top-left rectangle shares the top-right anchor, as the layout was tuned with.
    newView(admob::AdSize::MediumRectangle, admob::AdPosition::TopRight);
    loadAndShow();
}

void AdmobScript::InitBannerTopRight() {
    newView(admob::AdSize::SmartBanner, admob::AdPosition::TopRight);
    loadAndShow();
}

void AdmobScript::InitBannerTopCenter() {
    // Style 1 gives a smart banner, style 2 a size that depends on the device. With any other
    // value no view is built, and loadAndShow loads and shows the previous one again if there is
    // one.
    const int style = adflags::flag(adflags::kBanner);
    if (style == 1)
        newView(admob::AdSize::SmartBanner, admob::AdPosition::Top);
    else if (style == 2)
        newView(DeviceTypeChecker::GetDeviceType() == ENUM_Device_Type::Phone
                    ? admob::AdSize::Banner
                    : admob::AdSize::IABBanner,
                admob::AdPosition::Top);
    loadAndShow();
}

void AdmobScript::InitBannerBottomLeft() {
    AddIds::EnsureLoaded();
    // Integer division drops the remainder: a screen 1920 high gives y = 1920 / 9 = 213. This view
    // is placed by coordinates, not by an anchor, so it does not go through newView.
    const int y = static_cast<int>(ui::screenSize().y) / kBottomLeftRows;
    bannerView = admob::BannerView::create(AddIds::AdmobBannerId, admob::AdSize::MediumRectangle,
                                           kBottomLeftX, y);
    loadAndShow();
}

void AdmobScript::InitBannerBottomRight() {
    newView(admob::AdSize::SmartBanner, admob::AdPosition::BottomRight);
    loadAndShow();
}

void AdmobScript::InitBannerBottomCenter() {
    newView(admob::AdSize::SmartBanner, admob::AdPosition::Bottom);
    loadAndShow();
}

// The view is hidden but kept in bannerView. Setting PAK to 0 makes a second call return early.
void AdmobScript::Hidee() {
    if (adflags::flag(adflags::kPAK) != 1) return;
    if (bannerView) bannerView->Hide();
    adflags::setFlag(adflags::kPAK, 0);
}

// Used for the rewarded video; the interstitial and the banners send a plain request without these
// settings.
admob::AdRequest AdmobScript::createAdRequest() {
    AddIds::EnsureLoaded();
    return admob::AdRequestBuilder()
        .AddTestDevice(admob::kSimulatorTestDevice)
        .AddTestDevice(AddIds::TestDeviceId)
        .AddKeyword("game")
        .SetGender(admob::Gender::Male)
        .SetBirthday({1985, 1, 1})
        .TagForChildDirectedTreatment(false)
        .AddExtra("color_bg", "9B30FF")
        .Build();
}

void AdmobScript::RequestRewardBasedVideo() {
    // Points at the SDK's single object, which this class does not own, so repeated requests reuse
    // it and nothing here deletes it.
    reward = &admob::RewardBasedVideoAd::Instance();
    reward->LoadAd(createAdRequest(), AddIds::SampleRewardedVideoId);
}

void AdmobScript::ShowRewardBasedVideo() {
    // Covers both a video never requested and one still loading. This path shows an interstitial
    // instead and starts no new video request.
    if (!reward || !reward->IsLoaded()) return showInterstitial();
    reward->Show();
    RequestRewardBasedVideo();
}

namespace {
// The texts bring their own separator, so a line reads "AdmobScript- OnAdLoaded() was fired ".
void logged(const char* text) {
    logInfo(std::string("AdmobScript") + text);
}
void freeMemory() {
    // Full-screen ads are heavy: the memory they leave behind goes back before play resumes.
    adflags::note("engine", "garbage collection, unload unused assets");
}
} // namespace

void AdmobScript::HandleOnAdOpening() {
    logged("- OnAdOpening() was fired ");
    freeMemory();
}
void AdmobScript::HandleOnAdLoaded() {
    logged("- OnAdLoaded() was fired ");
}
void AdmobScript::HandleOnAdLeavingApplication() {
    logged("- OnAdLeavingApplication() was fired ");
}
void AdmobScript::HandleOnAdClosed() {
    logged("- OnCloseAd() was fired ");
    freeMemory();
}
// The message is ignored and no retry starts here; the failure shows up later, when a show call
// finds IsLoaded false and takes its other path.
void AdmobScript::HandleOnAdFailedToLoad(const std::string&) {
    logged("- OnAdFailedToLoad() was fired ");
}

void AdmobScript::HandleAdLoaded() {
    logInfo("HandleAdLoaded event received.");
}
void AdmobScript::HandleAdFailedToLoad(const std::string& message) {
    logInfo("HandleFailedToReceiveAd event received with message: " + message);
}
void AdmobScript::HandleAdOpened() {
    logInfo("HandleAdOpened event received");
}
void AdmobScript::HandleAdClosing() {
    logInfo("HandleAdClosing event received");
}
void AdmobScript::HandleAdClosed() {
    logInfo("HandleAdClosed event received");
}
void AdmobScript::HandleAdLeftApplication() {
    logInfo("HandleAdLeftApplication event received");
}
