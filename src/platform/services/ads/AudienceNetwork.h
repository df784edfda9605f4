#pragma once

// A simulator of the Audience Network SDK: interstitial, rewarded video and banner view, each for
// a placement id, with did-load, did-fail-with-error, will-log-impression and did-click
// callbacks. Loads answer as the run's ad configuration says ("audience" network). Game code
// includes it. Callbacks run on the main thread at the start of a frame; a disposed or dropped
// ad calls none.

#include "platform/core/FieldCodec.h"
#include "platform/ui/Rect.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class GameObject;
}

namespace platform::audience {

enum class AdSize { BANNER_HEIGHT_50 = 0, BANNER_HEIGHT_90 = 1, RECTANGLE_HEIGHT_250 = 2 };
enum class AdPosition { CUSTOM = 0, TOP = 1, BOTTOM = 2 };

// Scene data writes positions by name.
constexpr auto describe(AdPosition) {
    using N = EnumName<AdPosition>;
    return std::array{N{"CUSTOM", AdPosition::CUSTOM}, N{"TOP", AdPosition::TOP},
                      N{"BOTTOM", AdPosition::BOTTOM}};
}

// What the three ad kinds share: a placement, a load and the four callbacks.
class Ad : public std::enable_shared_from_this<Ad> {
public:
    virtual ~Ad() = default;
    const std::string& placementId() const { return placement_; }
    // Recorded; the ad lives with the object in the real SDK, here it only names it.
    void Register(GameObject& owner);
    void LoadAd();
    bool IsValid() const { return loaded_ && !disposed_; }
    void Dispose();

    std::function<void()> DidLoad;
    std::function<void(const std::string& error)> DidFailWithError;
    std::function<void()> WillLogImpression;
    std::function<void()> DidClick;

protected:
    Ad(std::string kind, std::string format, std::string placement)
        : kind_(std::move(kind)), format_(std::move(format)), placement_(std::move(placement)) {}
    void record(const std::string& call) const;
    virtual void disposed() {}
    // The full-screen stand-in and the impression; false (recorded) without a loaded ad.
    bool showFullScreen(const std::string& title);
    std::string kind_, format_, placement_;
    bool loaded_ = false;
    bool disposed_ = false;
    std::shared_ptr<int> token_; // the load in flight; reset by Dispose
};

class InterstitialAd final : public Ad {
public:
    static std::shared_ptr<InterstitialAd> create(std::string placementId);
    // Shows the loaded ad full screen and logs its impression; false without a loaded ad.
    bool Show();

private:
    explicit InterstitialAd(std::string p) : Ad("interstitial", "interstitial", std::move(p)) {}
};

class RewardedVideoAd final : public Ad {
public:
    static std::shared_ptr<RewardedVideoAd> create(std::string placementId);
    bool Show();

private:
    explicit RewardedVideoAd(std::string p) : Ad("rewarded", "rewarded", std::move(p)) {}
};

// A banner view; where it goes is the caller's rectangle in screen pixels (the game adapts the
// SDK's placement to its banner styles).
class AdView final : public Ad {
public:
    static std::shared_ptr<AdView> create(std::string placementId, AdSize size);
    ~AdView() override;
    AdSize size() const { return size_; }
    // Shows the loaded banner at the rectangle; without a loaded banner the call is recorded.
    void Show(const Rect& pixels);
    const Rect* shownRect() const;

private:
    void disposed() override;
    AdView(std::string p, AdSize size) : Ad("banner", "banner", std::move(p)), size_(size) {}
    AdSize size_;
    int serial_ = 0;
};

} // namespace platform::audience
