#pragma once

// A simulator of the AdMob SDK wrapper, with the operations the game uses: interstitials,
// banner views at anchored positions or offsets, the request builder and the rewarded-video
// object. Loads answer as the run's ad configuration says ("admob" network); every call is
// recorded by AdNetworks. Game code includes it.

#include "platform/ui/Rect.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::admob {

// Sizes in density-independent pixels; the smart banner is as wide as the screen.
struct AdSize {
    int width = 0;
    int height = 0;
    bool smart = false;
    static const AdSize Banner;          // 320 x 50
    static const AdSize MediumRectangle; // 300 x 250
    static const AdSize IABBanner;       // 468 x 90
    static const AdSize SmartBanner;     // full width; 32, 50 or 90 high by screen height
};
inline constexpr AdSize AdSize::Banner{320, 50};
inline constexpr AdSize AdSize::MediumRectangle{300, 250};
inline constexpr AdSize AdSize::IABBanner{468, 90};
inline constexpr AdSize AdSize::SmartBanner{0, 0, true};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
enum class Gender { Unknown, Male, Female };

struct Date {
    int year = 0, month = 0, day = 0;
};

// What an ad is asked for with; AdRequestBuilder fills it in call order.
struct AdRequest {
    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    Gender gender = Gender::Unknown;
    Date birthday;
    bool childDirectedSet = false;
    bool childDirected = false;
    std::vector<std::pair<std::string, std::string>> extras;
};

class AdRequestBuilder {
public:
    AdRequestBuilder& AddTestDevice(std::string id);
    AdRequestBuilder& AddKeyword(std::string keyword);
    AdRequestBuilder& SetGender(Gender gender);
    AdRequestBuilder& SetBirthday(Date date);
    AdRequestBuilder& TagForChildDirectedTreatment(bool value);
    AdRequestBuilder& AddExtra(std::string key, std::string value);
    AdRequest Build() const { return request_; }

private:
    AdRequest request_;
};
inline constexpr const char* kSimulatorTestDevice = "SIMULATOR"; // AdRequest.TestDeviceSimulator

// One interstitial of an ad unit. Handlers run on the main thread at the start of a frame.
// Dropping the object drops its pending load: no handler runs after that.
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    static std::shared_ptr<InterstitialAd> create(std::string adUnitId);

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded_; }
    // Shows the loaded ad full screen (OnAdOpening now, OnAdClosed when it closes); the ad is
    // used up. Without a loaded ad the call is recorded and does nothing.
    void Show();

    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& message)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;
    std::function<void()> OnAdLeavingApplication;

    const std::string& adUnitId() const { return unit_; }

private:
    explicit InterstitialAd(std::string unit) : unit_(std::move(unit)) {}
    std::string unit_;
    bool loaded_ = false;
};

// A banner of an ad unit at an anchored position or an offset (x, y in density-independent
// pixels from the top-left corner). It shows itself once loaded unless hidden; dropping the
// object takes it off the screen.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> create(std::string adUnitId, AdSize size,
                                              AdPosition position);
    static std::shared_ptr<BannerView> create(std::string adUnitId, AdSize size, int x, int y);
    ~BannerView();

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    bool loaded() const { return loaded_; }
    bool visible() const { return loaded_ && !hidden_; }
    // Where the banner sits on the current screen, in pixels.
    Rect screenRect() const;
    const std::string& adUnitId() const { return unit_; }

private:
    BannerView() = default;
    void update();
    std::string unit_;
    AdSize size_;
    AdPosition position_ = AdPosition::Top;
    bool offset_ = false;
    int x_ = 0, y_ = 0;
    bool loaded_ = false;
    bool hidden_ = false;
    int serial_ = 0; // names this view's strip
};

// The rewarded-video object: one per process in the real SDK, one per engine here.
class RewardBasedVideoAd {
public:
    static RewardBasedVideoAd& Instance();
    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    bool IsLoaded() const { return loaded_; }
    void Show();

private:
    friend struct RewardSlot;
    bool loaded_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Density-independent pixels to screen pixels at the configured dots per inch.
float pixelsPerDp();

} // namespace platform::admob
