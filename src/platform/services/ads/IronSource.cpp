/*
 * Holds the ready and banner flags of the simulated SDK in one per-engine state and passes loads
 * and shows on to the shared ad-network simulator. Interstitials need a load before each show,
 * while rewarded videos are loaded from init and again from each show. A banner has two
 * independent conditions, loaded and wanted on screen, and the strip is drawn when the second of
 * them comes true, in either order.
 */
#include "platform/services/ads/IronSource.h"

#include "platform/core/Engine.h"
#include "platform/services/ads/AdNetworks.h"
#include "platform/ui/Screen.h"

#include <memory>

namespace platform::ironsource {

namespace {

struct IronSourceState {
    explicit IronSourceState(Engine&) {}
    bool initialised = false;
    bool interstitialReady = false;
    bool rewardedReady = false;
    bool bannerLoaded = false;
    // What the game last asked for, not what is visible: it can be true while the banner is still
    // loading.
    bool bannerShown = false;
    BannerSize bannerSize = BannerSize::BANNER;
    BannerPosition bannerPosition = BannerPosition::TOP;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    std::function<void(const std::string&)> bannerFailed;
};

IronSourceState& state() {
    return engine().service<IronSourceState>();
}
void record(const std::string& call) {
    ads::adNetworks().record("ironsource", call);
}

// Not offered to the game; init and showRewardedVideo start it. Until the answer arrives,
// isRewardedVideoAvailable keeps the value it had.
void loadRewarded() {
    IronSourceState& s = state();
    ads::adNetworks().load("ironsource", "rewarded", s.alive, [&s](const ads::AdFill& fill) {
        s.rewardedReady = fill.fills;
        record(fill.fills ? "rewarded available" : "rewarded failed error=" + fill.error);
    });
}

void showBannerStrip() {
    IronSourceState& s = state();
    const Vector2 screen = ui::screenSize();
    // BANNER and SMART share the height of 50; SMART differs only in its width.
    const float h = s.bannerSize == BannerSize::RECTANGLE ? 250
                    : s.bannerSize == BannerSize::LARGE   ? 90
                                                          : 50;
    const float w = s.bannerSize == BannerSize::SMART       ? screen.x
                    : s.bannerSize == BannerSize::RECTANGLE ? 300
                                                            : 320;
    // Screen y grows downwards. On a 1080 by 1920 screen a LARGE banner at the bottom has h = 90
    // and w = 320, so y = 1920 - 90 = 1830 and x = (1080 - 320) / 2 = 380.
    const float y = s.bannerPosition == BannerPosition::TOP ? 0 : screen.y - h;
    ads::adNetworks().showBanner("ironsource", {(screen.x - w) / 2, y, w, h}, "ironSource banner");
}

} // namespace

void init(const std::string& appKey) {
    record("init appKey=(" + std::to_string(appKey.size()) + " characters)");
    IronSourceState& s = state();
    // A repeated init is still recorded but must not start a second rewarded load.
    if (s.initialised) return;
    s.initialised = true;
    loadRewarded();
}

void loadInterstitial() {
    record("interstitial load");
    IronSourceState& s = state();
    ads::adNetworks().load("ironsource", "interstitial", s.alive, [&s](const ads::AdFill& fill) {
        s.interstitialReady = fill.fills;
        record(fill.fills ? "interstitial ready" : "interstitial failed error=" + fill.error);
    });
}

bool isInterstitialReady() {
    return state().interstitialReady;
}

void showInterstitial() {
    IronSourceState& s = state();
    if (!s.interstitialReady) return record("interstitial show refused: not ready");
    s.interstitialReady = false;
    record("interstitial show");
    ads::adNetworks().showFullScreen("ironSource interstitial", nullptr);
}

bool isRewardedVideoAvailable() {
    return state().rewardedReady;
}

void showRewardedVideo() {
    IronSourceState& s = state();
    if (!s.rewardedReady) return record("rewarded show refused: not available");
    // Cleared before the reload below, so the video just shown cannot be shown twice while the
    // next one is on its way.
    s.rewardedReady = false;
    record("rewarded show");
    ads::adNetworks().showFullScreen("ironSource rewarded video", nullptr);
    loadRewarded();
}

void loadBanner(BannerSize size, BannerPosition position) {
    record(std::string("banner load position=") +
           (position == BannerPosition::TOP ? "top" : "bottom"));
    IronSourceState& s = state();
    s.bannerSize = size;
    s.bannerPosition = position;
    // The old fill no longer counts, so a displayBanner during the load only notes the wish; the
    // callback draws the strip.
    s.bannerLoaded = false;
    ads::adNetworks().load("ironsource", "banner", s.alive, [&s](const ads::AdFill& fill) {
        if (!fill.fills) {
            record("banner failed error=" + fill.error);
            // The handler is optional; setting an empty function turns the event off.
            if (s.bannerFailed) s.bannerFailed(fill.error);
            return;
        }
        s.bannerLoaded = true;
        record("banner loaded");
        // Covers displayBanner called before the load was answered. If hideBanner came in between,
        // bannerShown is false and nothing appears.
        if (s.bannerShown) showBannerStrip();
    });
}

void displayBanner() {
    record("banner display");
    IronSourceState& s = state();
    s.bannerShown = true;
    if (s.bannerLoaded) showBannerStrip();
}

void hideBanner() {
    record("banner hide");
    // bannerLoaded is kept, so a later displayBanner brings the strip back without a new load.
    state().bannerShown = false;
    ads::adNetworks().hideBanner("ironsource");
}

void setBannerAdLoadFailed(std::function<void(const std::string&)> handler) {
    state().bannerFailed = std::move(handler);
}

} // namespace platform::ironsource
