/*
 * Runs the life of a placement's ad: a create function makes it, LoadAd asks the shared ad-network
 * simulator for a fill, and the answer marks it loaded and calls the game's callbacks. Show works
 * only on a loaded ad that is not disposed. The full-screen kinds use up the load when shown,
 * while a banner stays loaded and is tracked in the simulator under its own serial key.
 */
#include "platform/services/ads/AudienceNetwork.h"

#include "platform/core/Engine.h"
#include "platform/math/Format.h"
#include "platform/services/ads/AdNetworks.h"

namespace platform::audience {

void Ad::record(const std::string& call) const {
    ads::adNetworks().record("audience", kind_ + " " + call + " placement=" + placement_);
}

void Ad::Register(GameObject& owner) {
    record("register object=" + owner.name());
}

void Ad::LoadAd() {
    record("load");
    // The earlier fill is dropped first, so IsValid is false while the new load is in flight.
    // Clearing disposed_ lets a disposed ad be loaded again.
    loaded_ = false;
    disposed_ = false;
    token_ = std::make_shared<int>(0);
    // The callback holds the ad weakly; a shared pointer would keep an ad the game has dropped
    // alive until the answer came.
    std::weak_ptr<Ad> self = weak_from_this();
    ads::adNetworks().load("audience", format_, token_, [self](const ads::AdFill& fill) {
        auto ad = self.lock();
        if (!ad) return;
        if (fill.fills) {
            ad->loaded_ = true;
            ad->record("loaded");
            // Called after loaded_ is set, so the handler may call Show at once. The local `ad`
            // keeps the object alive even if the handler drops the last other reference.
            if (ad->DidLoad) ad->DidLoad();
        } else {
            ad->record("failed error=" + fill.error);
            if (ad->DidFailWithError) ad->DidFailWithError(fill.error);
        }
    });
}

void Ad::Dispose() {
    record("dispose");
    disposed_ = true;
    loaded_ = false;
    token_.reset();
    disposed();
}

bool Ad::showFullScreen(const std::string& title) {
    if (!IsValid()) {
        record("show refused: not loaded");
        return false;
    }
    record("show");
    // One load pays for one show: a second Show without a new LoadAd is refused.
    loaded_ = false;
    ads::adNetworks().showFullScreen(title, nullptr);
    if (WillLogImpression) WillLogImpression();
    return true;
}

std::shared_ptr<InterstitialAd> InterstitialAd::create(std::string placementId) {
    // The constructor is private, so std::make_shared could not reach it.
    auto ad = std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(placementId)));
    ad->record("create");
    return ad;
}

bool InterstitialAd::Show() {
    return showFullScreen("Audience Network interstitial");
}

std::shared_ptr<RewardedVideoAd> RewardedVideoAd::create(std::string placementId) {
    auto ad = std::shared_ptr<RewardedVideoAd>(new RewardedVideoAd(std::move(placementId)));
    ad->record("create");
    return ad;
}

bool RewardedVideoAd::Show() {
    return showFullScreen("Audience Network rewarded video");
}

namespace {
int nextSerial() {
    static int serial = 0;
    // Counts from 1 for the whole process, so two views of the same placement get different keys,
    // such as "audience#1" and "audience#2".
    return ++serial;
}
const char* sizeName(AdSize s) {
    switch (s) {
    case AdSize::BANNER_HEIGHT_50:
        return "BANNER_HEIGHT_50";
    case AdSize::BANNER_HEIGHT_90:
        return "BANNER_HEIGHT_90";
    case AdSize::RECTANGLE_HEIGHT_250:
        return "RECTANGLE_HEIGHT_250";
    }
    return "?";
}
} // namespace

std::shared_ptr<AdView> AdView::create(std::string placementId, AdSize size) {
    auto ad = std::shared_ptr<AdView>(new AdView(std::move(placementId), size));
    ad->serial_ = nextSerial();
    ad->record(std::string("create size=") + sizeName(size));
    return ad;
}

AdView::~AdView() {
    // The view may be destroyed after the engine has gone, and then there is no banner left to
    // hide.
    if (hasEngine()) ads::adNetworks().hideBanner("audience#" + std::to_string(serial_));
}

void AdView::disposed() {
    ads::adNetworks().hideBanner("audience#" + std::to_string(serial_));
}

void AdView::Show(const Rect& r) {
    // Showing does not clear loaded_, so Show can be called again with another rectangle under the
    // same key.
    if (!IsValid()) return record("show refused: not loaded");
    record("show x=" + formatFloat(r.x) + " y=" + formatFloat(r.y) +
           " width=" + formatFloat(r.width) + " height=" + formatFloat(r.height));
    ads::adNetworks().showBanner("audience#" + std::to_string(serial_), r,
                                 "Audience Network banner");
}

const Rect* AdView::shownRect() const {
    return ads::adNetworks().banner("audience#" + std::to_string(serial_));
}

} // namespace platform::audience
