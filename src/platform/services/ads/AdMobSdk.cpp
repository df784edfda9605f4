#include "platform/services/ads/AdMobSdk.h"

#include "platform/core/Engine.h"
#include "platform/services/ads/AdNetworks.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace platform::admob {

namespace {
constexpr float kBaselineDpi = 160; // one density-independent pixel is one pixel at 160 dpi

void record(const std::string& call) {
    ads::adNetworks().record("admob", call);
}

std::string describe(const AdRequest& r) {
    std::string s;
    if (!r.testDevices.empty()) s += " testDevices=" + std::to_string(r.testDevices.size());
    for (const auto& k : r.keywords)
        s += " keyword=" + k;
    if (r.gender != Gender::Unknown)
        s += r.gender == Gender::Male ? " gender=male" : " gender=female";
    if (r.birthday.year) s += " birthday=" + std::to_string(r.birthday.year);
    if (r.childDirectedSet) s += r.childDirected ? " childDirected=true" : " childDirected=false";
    for (const auto& [k, v] : r.extras)
        s += " " + k + "=" + v;
    return s.empty() ? " (empty request)" : s;
}

const char* positionName(AdPosition p) {
    switch (p) {
    case AdPosition::Top:
        return "top";
    case AdPosition::Bottom:
        return "bottom";
    case AdPosition::TopLeft:
        return "top-left";
    case AdPosition::TopRight:
        return "top-right";
    case AdPosition::BottomLeft:
        return "bottom-left";
    case AdPosition::BottomRight:
        return "bottom-right";
    case AdPosition::Center:
        return "center";
    }
    return "?";
}

std::string sizeName(const AdSize& s) {
    return s.smart ? "smart" : std::to_string(s.width) + "x" + std::to_string(s.height);
}

int nextSerial() {
    static int serial = 0;
    return ++serial;
}
} // namespace

float pixelsPerDp() {
    return ads::adNetworks().config().dpi / kBaselineDpi;
}

AdRequestBuilder& AdRequestBuilder::AddTestDevice(std::string id) {
    request_.testDevices.push_back(std::move(id));
    return *this;
}
AdRequestBuilder& AdRequestBuilder::AddKeyword(std::string keyword) {
    request_.keywords.push_back(std::move(keyword));
    return *this;
}
AdRequestBuilder& AdRequestBuilder::SetGender(Gender gender) {
    request_.gender = gender;
    return *this;
}
AdRequestBuilder& AdRequestBuilder::SetBirthday(Date date) {
    request_.birthday = date;
    return *this;
}
AdRequestBuilder& AdRequestBuilder::TagForChildDirectedTreatment(bool value) {
    request_.childDirectedSet = true;
    request_.childDirected = value;
    return *this;
}
AdRequestBuilder& AdRequestBuilder::AddExtra(std::string key, std::string value) {
    request_.extras.emplace_back(std::move(key), std::move(value));
    return *this;
}

std::shared_ptr<InterstitialAd> InterstitialAd::create(std::string adUnitId) {
    record("interstitial create unit=" + adUnitId);
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(adUnitId)));
}

void InterstitialAd::LoadAd(const AdRequest& request) {
    record("interstitial load unit=" + unit_ + describe(request));
    std::weak_ptr<InterstitialAd> self = weak_from_this();
    ads::adNetworks().load("admob", "interstitial", self, [self](const ads::AdFill& fill) {
        auto ad = self.lock();
        if (fill.fills) {
            ad->loaded_ = true;
            record("interstitial loaded unit=" + ad->unit_);
            if (ad->OnAdLoaded) ad->OnAdLoaded();
        } else {
            record("interstitial failed unit=" + ad->unit_ + " error=" + fill.error);
            if (ad->OnAdFailedToLoad) ad->OnAdFailedToLoad(fill.error);
        }
    });
}

void InterstitialAd::Show() {
    if (!loaded_) return record("interstitial show refused: not loaded unit=" + unit_);
    loaded_ = false;
    record("interstitial show unit=" + unit_);
    std::weak_ptr<InterstitialAd> self = weak_from_this();
    ads::adNetworks().showFullScreen("AdMob interstitial", [self] {
        if (auto ad = self.lock(); ad && ad->OnAdClosed) ad->OnAdClosed();
    });
    if (OnAdOpening) OnAdOpening();
}

std::shared_ptr<BannerView> BannerView::create(std::string adUnitId, AdSize size,
                                               AdPosition position) {
    record("banner create unit=" + adUnitId + " size=" + sizeName(size) +
           " position=" + positionName(position));
    auto v = std::shared_ptr<BannerView>(new BannerView());
    v->unit_ = std::move(adUnitId);
    v->size_ = size;
    v->position_ = position;
    v->serial_ = nextSerial();
    return v;
}

std::shared_ptr<BannerView> BannerView::create(std::string adUnitId, AdSize size, int x, int y) {
    record("banner create unit=" + adUnitId + " size=" + sizeName(size) +
           " x=" + std::to_string(x) + " y=" + std::to_string(y));
    auto v = std::shared_ptr<BannerView>(new BannerView());
    v->unit_ = std::move(adUnitId);
    v->size_ = size;
    v->offset_ = true;
    v->x_ = x;
    v->y_ = y;
    v->serial_ = nextSerial();
    return v;
}

BannerView::~BannerView() {
    if (hasEngine()) ads::adNetworks().hideBanner("admob#" + std::to_string(serial_));
}

void BannerView::LoadAd(const AdRequest& request) {
    record("banner load unit=" + unit_ + describe(request));
    std::weak_ptr<BannerView> self = weak_from_this();
    ads::adNetworks().load("admob", "banner", self, [self](const ads::AdFill& fill) {
        auto v = self.lock();
        if (!fill.fills) return record("banner failed unit=" + v->unit_ + " error=" + fill.error);
        v->loaded_ = true;
        record("banner loaded unit=" + v->unit_);
        v->update();
    });
}

void BannerView::Show() {
    record("banner show unit=" + unit_);
    hidden_ = false;
    update();
}

void BannerView::Hide() {
    record("banner hide unit=" + unit_);
    hidden_ = true;
    update();
}

Rect BannerView::screenRect() const {
    const Vector2 screen = ui::screenSize();
    const float dp = pixelsPerDp();
    float w = size_.width * dp, h = size_.height * dp;
    if (size_.smart) {
        // The smart banner's height follows the screen height in density-independent pixels.
        const float heightDp = screen.y / dp;
        w = screen.x;
        h = (heightDp <= 400 ? 32 : heightDp <= 720 ? 50 : 90) * dp;
    }
    if (offset_) return {x_ * dp, y_ * dp, w, h};
    const float centreX = (screen.x - w) / 2, right = screen.x - w, bottom = screen.y - h;
    switch (position_) {
    case AdPosition::Top:
        return {centreX, 0, w, h};
    case AdPosition::Bottom:
        return {centreX, bottom, w, h};
    case AdPosition::TopLeft:
        return {0, 0, w, h};
    case AdPosition::TopRight:
        return {right, 0, w, h};
    case AdPosition::BottomLeft:
        return {0, bottom, w, h};
    case AdPosition::BottomRight:
        return {right, bottom, w, h};
    case AdPosition::Center:
        return {centreX, (screen.y - h) / 2, w, h};
    }
    return {};
}

void BannerView::update() {
    const std::string id = "admob#" + std::to_string(serial_);
    if (visible())
        ads::adNetworks().showBanner(id, screenRect(), "AdMob banner " + sizeName(size_));
    else
        ads::adNetworks().hideBanner(id);
}

struct RewardSlot {
    explicit RewardSlot(Engine&) {}
    RewardBasedVideoAd ad;
};

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
    return engine().service<RewardSlot>().ad;
}

void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& adUnitId) {
    record("rewarded load unit=" + adUnitId + describe(request));
    ads::adNetworks().load("admob", "rewarded", alive_, [this](const ads::AdFill& fill) {
        loaded_ = fill.fills;
        record(fill.fills ? "rewarded loaded" : "rewarded failed error=" + fill.error);
    });
}

void RewardBasedVideoAd::Show() {
    if (!loaded_) return record("rewarded show refused: not loaded");
    loaded_ = false;
    record("rewarded show");
    ads::adNetworks().showFullScreen("AdMob rewarded video", nullptr);
}

} // namespace platform::admob
