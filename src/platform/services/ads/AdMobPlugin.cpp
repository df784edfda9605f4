#include "platform/services/ads/AdMobPlugin.h"

#include "platform/core/Engine.h"
#include "platform/services/ads/AdMobSdk.h"
#include "platform/services/ads/AdNetworks.h"
#include "platform/ui/Screen.h"

namespace platform::admobplugin {

namespace {
void record(const std::string& call) {
    ads::adNetworks().record("admobPlugin", call);
}

void tell(const Handler& handler, std::string_view event, const std::string& msg) {
    if (handler) handler(std::string(event), msg);
}

Rect place(int width, int height, AdPosition position, int marginY) {
    const Vector2 screen = ui::screenSize();
    const float dp = admob::pixelsPerDp();
    const float w = width == SMART_BANNER ? screen.x : width * dp;
    const float h = (width == SMART_BANNER ? 50 : height) * dp;
    const int column = static_cast<int>(position) % 3, row = static_cast<int>(position) / 3;
    const float x = column == 0 ? 0 : column == 1 ? (screen.x - w) / 2 : screen.x - w;
    const float y = row == 0   ? marginY * dp
                    : row == 1 ? (screen.y - h) / 2
                               : screen.y - h - marginY * dp;
    return {x, y, w, h};
}
} // namespace

struct PluginSlot {
    explicit PluginSlot(Engine&) {}
    Admob admob;
};

Admob& Admob::Instance() {
    return engine().service<PluginSlot>().admob;
}

void Admob::initAdmob(const AdProperties& properties) {
    record(std::string("init testing=") + (properties.isTesting ? "true" : "false"));
}

void Admob::loadInterstitial(const std::string& adUnitId) {
    record("interstitial load unit=" + adUnitId);
    interstitialToken_ = std::make_shared<int>(0);
    interstitialReady_ = false;
    ads::adNetworks().load(
        "admobPlugin", "interstitial", interstitialToken_, [this](const ads::AdFill& fill) {
            interstitialReady_ = fill.fills;
            record(fill.fills ? "interstitial loaded" : "interstitial failed error=" + fill.error);
            tell(interstitialEventHandler, fill.fills ? onAdLoaded : onAdFailedToLoad,
                 fill.fills ? "" : fill.error);
        });
}

void Admob::showInterstitial() {
    if (!interstitialReady_) return record("interstitial show refused: not loaded");
    interstitialReady_ = false;
    record("interstitial show");
    ads::adNetworks().showFullScreen("AdMob plugin interstitial",
                                     [this] { tell(interstitialEventHandler, onAdClosed, ""); });
    tell(interstitialEventHandler, onAdOpened, "");
}

void Admob::showBannerRelative(const std::string& adUnitId, int width, int height,
                               AdPosition position, int marginY, const std::string& name) {
    record("banner show name=" + name + " unit=" + adUnitId + " size=" +
           (width == SMART_BANNER ? std::string("smart")
                                  : std::to_string(width) + "x" + std::to_string(height)) +
           " position=" + std::to_string(static_cast<int>(position)) +
           " margin=" + std::to_string(marginY));
    banners_.erase(name); // a banner of the same name is replaced
    ads::adNetworks().hideBanner("admobPlugin:" + name);
    auto token = std::make_shared<int>(0);
    banners_[name] = token;
    const Rect rect = place(width, height, position, marginY);
    const bool validUnit = !adUnitId.empty();
    ads::adNetworks().load(
        "admobPlugin", "banner", token, [this, name, rect, validUnit](const ads::AdFill& fill) {
            if (!validUnit || !fill.fills) {
                const std::string error = validUnit ? fill.error : "Invalid ad unit id";
                record("banner failed name=" + name + " error=" + error);
                banners_.erase(name);
                return tell(bannerEventHandler, onAdFailedToLoad, name);
            }
            record("banner loaded name=" + name);
            ads::adNetworks().showBanner("admobPlugin:" + name, rect, "AdMob plugin " + name);
            tell(bannerEventHandler, onAdLoaded, name);
        });
}

void Admob::removeBanner(const std::string& name) {
    record("banner remove name=" + name);
    banners_.erase(name);
    ads::adNetworks().hideBanner("admobPlugin:" + name);
}

const Rect* Admob::bannerRect(const std::string& name) const {
    return ads::adNetworks().banner("admobPlugin:" + name);
}

} // namespace platform::admobplugin
