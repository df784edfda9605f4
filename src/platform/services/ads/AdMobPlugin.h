#pragma once

// A simulator of the event-based AdMob plugin: a shared instance whose handlers receive an event
// name and a message text. Banners are shown by name at a relative position and removed by name;
// loads answer as the run's ad configuration says ("admobPlugin" network). Game code includes it.

#include "platform/ui/Rect.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform::admobplugin {

// The plugin's event names.
inline constexpr std::string_view onAdLoaded = "onAdLoaded";
inline constexpr std::string_view onAdFailedToLoad = "onAdFailedToLoad";
inline constexpr std::string_view onAdOpened = "onAdOpened";
inline constexpr std::string_view onAdClosed = "onAdClosed";

enum class AdPosition {
    TOP_LEFT,
    TOP_CENTER,
    TOP_RIGHT,
    MIDDLE_LEFT,
    MIDDLE_CENTER,
    MIDDLE_RIGHT,
    BOTTOM_LEFT,
    BOTTOM_CENTER,
    BOTTOM_RIGHT
};
// Banner sizes: a custom width and height in density-independent pixels, or the smart banner.
inline constexpr int SMART_BANNER = -1;

struct AdProperties {
    bool isTesting = false;
    bool isForChildDirectedTreatment = false;
};

using Handler = std::function<void(const std::string& eventName, const std::string& msg)>;

class Admob {
public:
    // The shared instance of the running engine.
    static Admob& Instance();

    void initAdmob(const AdProperties& properties);
    Handler bannerEventHandler;
    Handler interstitialEventHandler;
    Handler rewardedVideoEventHandler;
    Handler nativeBannerEventHandler;

    // Loads an interstitial; the interstitial handler hears onAdLoaded or onAdFailedToLoad.
    void loadInterstitial(const std::string& adUnitId);
    bool isInterstitialReady() const { return interstitialReady_; }
    // Shows the loaded interstitial; without one the call is recorded and does nothing.
    void showInterstitial();
    // Loads and shows a banner under `name` (replacing one of that name); width SMART_BANNER is
    // the full-width banner. The banner handler hears onAdLoaded or onAdFailedToLoad with the
    // name as message. An empty unit id fails to load ("Invalid ad unit id").
    void showBannerRelative(const std::string& adUnitId, int width, int height, AdPosition position,
                            int marginY, const std::string& name);
    void removeBanner(const std::string& name);
    // Where the named banner sits while it is on screen.
    const Rect* bannerRect(const std::string& name) const;

private:
    friend struct PluginSlot;
    std::map<std::string, std::shared_ptr<int>, std::less<>> banners_; // name -> load token
    std::shared_ptr<int> interstitialToken_;
    bool interstitialReady_ = false;
};

} // namespace platform::admobplugin
