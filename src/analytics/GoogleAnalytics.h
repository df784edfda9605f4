#pragma once

// The Measurement Protocol trackers: GoogleAnalytics, which game code logs through and which
// configures itself from the app's ids, and the per-store trackers GoogleAnalytics_Android,
// GoogleAnalytics_iOS and GoogleAnalytics_Amazon, configured by scene data, which switch
// themselves to the placeholder id for the wrong store. One hit is one GET fired without
// reading the answer (see MeasurementHit.h); a failed hit is lost. Game code may include this.

#include "analytics/MeasurementHit.h"
#include "platform/core/Component.h"
#include "platform/net/WebRequest.h"

#include <memory>
#include <string>

// The id a tracker of the other store sends.
inline constexpr const char* kDisabledPropertyID = "00-00000000-0";

// What the four trackers share; T is the tracker class (each has its own `instance`).
template <class T> class MeasurementTracker : public platform::Component {
public:
    std::string propertyID;
    std::string bundleID;
    std::string appName;
    std::string appVersion;
    inline static platform::Ref<T> instance; // the single live tracker of the class
    std::string screenRes;
    std::string clientID; // never logged, printed or registered as a field

    // The first tracker of the class becomes `instance` and is kept across scene loads; a later
    // copy destroys its own object.
    void Awake() override;
    // One hit each; dropped (silently) while the endpoint is unusable. Cost: one URL built and
    // one request started (see bench/analytics_bench.cpp).
    void LogScreen(const std::string& title);
    void LogEvent(const std::string& category, const std::string& action);
    // Waits for the hit to end, then lets it go; the answer and any error are ignored.
    platform::Task Process(std::shared_ptr<platform::WebRequest> www);

protected:
    // Screen size, device identifier and endpoint, read once on first activation.
    void readDevice();
    bool isCopy() const { return copy_; }

private:
    HitIdentity identity() const;
    void send(std::string url);

    std::string endpoint_;
    bool copy_ = false;
};

class GoogleAnalytics : public MeasurementTracker<GoogleAnalytics> {
public:
    // Ids from AddIds; the tracking id and version by "AmazonAds" at this moment.
    void Start() override;
};

// The per-store trackers: identity from scene data; each frame while the first scene of the
// build list is loaded, the wrong store's tracker takes the placeholder id for the rest of the
// run.
class GoogleAnalytics_Android : public MeasurementTracker<GoogleAnalytics_Android> {
public:
    void Start() override { readDevice(); }
    void Update() override;
};
class GoogleAnalytics_iOS : public MeasurementTracker<GoogleAnalytics_iOS> {
public:
    void Start() override { readDevice(); }
    void Update() override;
};
class GoogleAnalytics_Amazon : public MeasurementTracker<GoogleAnalytics_Amazon> {
public:
    void Start() override { readDevice(); }
    void Update() override;
};

// GoogleAnalytics.instance.LogScreen, dropped while there is no tracker: the game's screen view.
void logScreenView(const std::string& title);
// The more-apps page's screen view: through the Amazon tracker in Amazon mode, else the Android.
void logStoreScreenView(const std::string& title);

// Registers the four trackers and firebaseAnalytics, and installs the screen-view hook of the
// game's service calls.
void registerAnalyticsTypes();
void installAnalyticsHooks();
// Forgets every tracker instance (a fresh start, for tests).
void resetAnalyticsStatics();
