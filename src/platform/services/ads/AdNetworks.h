#pragma once

// The hub of the simulated ad SDKs: the run's configuration, the record of every call made of a
// simulator (each also logged as an "[ads] ..." info line), the loads in flight, and the
// on-screen stand-ins of shown ads (UI-kit objects the desktop front end draws). Engine layer;
// the SDK simulators beside it and tests include it, game code uses the SDK headers.

#include "platform/core/Object.h"
#include "platform/services/ads/AdsConfig.h"
#include "platform/ui/Rect.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Engine;
class GameObject;
} // namespace platform

namespace platform::ads {

class AdNetworks {
public:
    // Reads adsConfigFile(), else <assets>/config/ads.json; a missing default file means every
    // format fills after 1 s; a bad file is logged (each error located) and the defaults used.
    explicit AdNetworks(Engine& engine);
    ~AdNetworks();
    AdNetworks(const AdNetworks&) = delete;
    AdNetworks& operator=(const AdNetworks&) = delete;

    AdsConfig& config() { return config_; }

    // Records one call of a simulator: "<sdk> <call>", logged as "[ads] <sdk> <call>".
    void record(std::string_view sdk, std::string_view call);
    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    // Starts a load of network.format: after its configured delay (real time), `done` runs at
    // the start of a frame with the configured answer, unless `alive` has expired by then (the
    // ad object was dropped or disposed). A delay of 0 answers at the start of the next frame.
    void load(std::string_view network, std::string_view format, std::weak_ptr<void> alive,
              std::function<void(const AdFill&)> done);
    int loadsInFlight() const { return static_cast<int>(loads_.size()); }

    // A full-screen stand-in for a shown interstitial or rewarded ad: a canvas over everything
    // ("AdPlaceholder", kept across scene loads) with the title and a "Close" button. Closing it
    // (the button, the simulated viewer after closeAfter seconds, or closeFullScreen) removes it
    // and then runs `closed`. A second show while one is up replaces it (the first is closed).
    void showFullScreen(const std::string& title, std::function<void()> closed);
    bool fullScreenShowing() const;
    void closeFullScreen();

    // Banner strips by id ("AdBanner <id>", kept across scene loads) at a rectangle in screen
    // pixels; showing an id again moves and relabels it; hide removes it.
    void showBanner(const std::string& id, const Rect& pixels, const std::string& label);
    void hideBanner(const std::string& id);
    // The strip's rectangle while it is up.
    const Rect* banner(const std::string& id) const;

private:
    struct Load {
        double due;
        std::weak_ptr<void> alive;
        AdFill fill;
        std::function<void(const AdFill&)> done;
    };
    struct Strip {
        std::string id;
        Rect rect;
        Ref<GameObject> object;
    };
    void tick();

    Engine& engine_;
    int system_ = 0;
    AdsConfig config_;
    std::vector<std::string> calls_;
    std::vector<Load> loads_;
    Ref<GameObject> fullScreen_;
    std::function<void()> closed_;
    double closeAt_ = -1; // real time the simulated viewer closes the ad; < 0: never
    std::vector<Strip> strips_;
};

// The running engine's hub, created on first use.
AdNetworks& adNetworks();

} // namespace platform::ads
