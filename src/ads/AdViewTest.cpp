/*
 * Places and drives one Audience Network banner view. ShowBannerTop and ShowBannerBottom replace
 * the view and start a load; the load callback then places it through showAt, which feeds the
 * current screen size, device type and stored banner style to the adview geometry. Update and
 * ChangePosition use the same placement for an existing view. Awake records the orientation that
 * Update compares with, and Start publishes the instance that the static Hidee reads.
 */
#include "ads/AdViewTest.h"

#include "ads/AdFlags.h"
#include "ads/AddIds.h"
#include "ads/AdmobScript.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/services/ads/AdNetworks.h"
#include "platform/services/ads/IronSource.h"
#include "platform/ui/Screen.h"

using namespace platform;

Ref<AdViewTest> AdViewTest::instance;
std::vector<std::function<void(const std::string&)>> AdViewTest::BannerAdLoadFailed;

namespace {
constexpr float kCustomY = 100;         // where the custom position puts the banner
constexpr float kHalfWidthLeft = 0.25f; // half-width banners start a quarter in: centred
constexpr float kHalfWidth = 0.5f;
} // namespace

namespace adview {

float height(AdSize size, int style, ENUM_Device_Type device) {
    switch (size) {
    case AdSize::BANNER_HEIGHT_50:
        return device == ENUM_Device_Type::Tablet ? 50.f : style == 1 ? 40.f : 50.f;
    case AdSize::BANNER_HEIGHT_90:
        return 90;
    case AdSize::RECTANGLE_HEIGHT_250:
        return 250;
    }
    // Reached for a size outside the cases above; the rectangle built from it then has no height.
    return 0;
}

// Outside style 1 the x argument is ignored. With W = 400 the banner starts at x = 100 and is 200
// wide, which leaves 100 on either side.
Rect atXY(float x, float y, float W, float h, int style) {
    if (style == 1) return {x, y, W, h};
    return {W * kHalfWidthLeft, y, W * kHalfWidth, h};
}

Rect atY(float y, float W, float h, int style) {
    return atXY(0, y, W, h, style);
}

Rect at(AdPosition position, float W, float H, float h, int style) {
    switch (position) {
    case AdPosition::TOP:
        return atY(0, W, h, style);
    case AdPosition::BOTTOM:
        // With H = 800 and h = 50 the banner starts at y = 750, so its lower edge meets the bottom
        // of the screen.
        return atY(H - h, W, h, style);
    case AdPosition::CUSTOM:
        // No y is passed in here, so a custom position ends at the top. setAdViewPosition avoids
        // this case by calling showAtY instead.
        logWarning("Use Show(double y) instead");
        return atY(0, W, h, style);
    }
    return atY(0, W, h, style);
}

} // namespace adview

void AdViewTest::Awake() {
    AddIds::EnsureLoaded();
    currentDeviceOrientation = platform::ads::adNetworks().config().orientation;
    DontDestroyOnLoad(gameObject());
    // The handler is a static function, so the registration holds no pointer to this component.
    ironsource::setBannerAdLoadFailed(&AdViewTest::onIronSourceBannerFailed);
}

void AdViewTest::Start() {
    instance = Ref<AdViewTest>(this);
}

void AdViewTest::Update() {
    const std::string& now = platform::ads::adNetworks().config().orientation;
    if (now == currentDeviceOrientation) return;
    // Stored before the banner is placed again, so one turn of the device causes one placement and
    // not one in every frame.
    currentDeviceOrientation = now;
    setAdViewPosition(currentAdViewPosition);
}

namespace {
// Style and device type are read at each call, so a style changed after the view was created
// counts from the next placement.
float bannerHeight(const audience::AdView& view) {
    return adview::height(view.size(), adflags::flag(adflags::kBanner),
                          DeviceTypeChecker::GetDeviceType());
}
} // namespace

void AdViewTest::showAt(AdPosition position) {
    // There is no view until a banner is first requested, yet a turn of the device or a position
    // change can come earlier.
    if (!adView) return;
    const Vector2 screen = ui::screenSize();
    adView->Show(adview::at(position, screen.x, screen.y, bannerHeight(*adView),
                            adflags::flag(adflags::kBanner)));
}

void AdViewTest::showAtY(float y) {
    if (!adView) return;
    adView->Show(
        adview::atY(y, ui::screenSize().x, bannerHeight(*adView), adflags::flag(adflags::kBanner)));
}

void AdViewTest::ShowBannerTop() {
    // The old view is disposed explicitly, since assigning a new one would only drop this
    // component's share of it.
    if (adView) adView->Dispose();
    adView = audience::AdView::create(AddIds::FBBanner, AdSize::BANNER_HEIGHT_50);
    adView->Register(gameObject());
    currentAdViewPosition = AdPosition::TOP;
    // The callbacks keep a Ref and test it when they run, because a load can finish after this
    // component is gone.
    Ref<AdViewTest> self(this);
    adView->DidLoad = [self] {
        logInfo("Banner loaded.");
        if (AdViewTest* s = self.get()) s->showAt(AdPosition::TOP);
    };
    adView->DidFailWithError = [self](const std::string&) {
        AdViewTest* s = self.get();
        if (!s) return;
        // Disposed after the callback returns: the view is the caller.
        if (s->adView) s->adView->Dispose();
        // The flag is read when the load fails, so ads suppressed while it was running also stop
        // the AdMob fallback.
        if (adflags::flag(adflags::kAdspur) == 0) AdmobScript::BannerTC();
    };
    adView->WillLogImpression = [] { logInfo("Banner logged impression."); };
    adView->DidClick = [] {};
    // Loading starts last, so that a quick result already finds its handlers in place.
    adView->LoadAd();
}

void AdViewTest::ShowBannerBottom() {
    if (adView) adView->Dispose();
    adView = audience::AdView::create("", AdSize::BANNER_HEIGHT_50);
    adView->Register(gameObject());
    currentAdViewPosition = AdPosition::BOTTOM;
    Ref<AdViewTest> self(this);
    adView->DidLoad = [self] {
        logInfo("Banner loaded.");
        if (AdViewTest* s = self.get()) s->showAt(AdPosition::BOTTOM);
    };
    adView->DidFailWithError = [](const std::string&) {};
    adView->WillLogImpression = [] { logInfo("Banner logged impression."); };
    adView->DidClick = [self] {
        if (AdViewTest* s = self.get(); s && s->adView) s->adView->Dispose();
    };
    adView->LoadAd();
}

void AdViewTest::Hidee() {
    AdmobScript::Hidee();
    ironsource::hideBanner();
    adflags::setChildActive(adflags::kBanClone, 0, false);
    if (AdViewTest* self = instance.get(); self && self->adView) self->adView->Dispose();
}

void AdViewTest::setAdViewPosition(AdPosition position) {
    switch (position) {
    case AdPosition::TOP:
    case AdPosition::BOTTOM:
        showAt(position);
        break;
    case AdPosition::CUSTOM:
        showAtY(kCustomY);
        break;
    }
    // Recorded even when no view exists, so ChangePosition goes on stepping from here. The next
    // ShowBannerTop or ShowBannerBottom overwrites it with its own position.
    currentAdViewPosition = position;
}

void AdViewTest::ChangePosition() {
    switch (currentAdViewPosition) {
    case AdPosition::CUSTOM:
        setAdViewPosition(AdPosition::TOP);
        break;
    case AdPosition::TOP:
        setAdViewPosition(AdPosition::BOTTOM);
        break;
    case AdPosition::BOTTOM:
        setAdViewPosition(AdPosition::CUSTOM);
        break;
    }
}

void AdViewTest::NextScene() {
    engine().scenes().loadScene("NativeAdScene");
}

void AdViewTest::onIronSourceBannerFailed(const std::string& error) {
    if (adflags::flag(adflags::kPOP) != 1)
        return adflags::note("AdViewTest", "ironSource banner failure dropped (POP is not 1)");
    adflags::setChildActive(adflags::kBanClone, 0, true);
    // The loop runs over a copy of the list, so a subscriber may add or remove entries while it is
    // being told; the change counts from the next failure.
    for (const auto& subscriber : std::vector(BannerAdLoadFailed))
        subscriber(error);
    // Repeated after the subscribers have run, so the in-house banner ends up on even if one of
    // them switched it off, as Hidee does.
    adflags::setChildActive(adflags::kBanClone, 0, true);
}
