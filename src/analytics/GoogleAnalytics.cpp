/*
 * Sends screen views and events, one GET each, through four tracker classes that share
 * MeasurementTracker. Awake claims the class's instance or marks the object as a copy, Start calls
 * readDevice to fill in the device values and the endpoint, and LogScreen or LogEvent then build a
 * URL and pass it to send. Hits logged before readDevice has run are dropped, because endpoint_ is
 * still empty. The per-store classes may replace their propertyID in Update, and the free
 * functions choose which instance logs.
 */
#include "analytics/GoogleAnalytics.h"

#include "ads/AddIds.h"
#include "analytics/AnalyticsEndpoint.h"
#include "analytics/firebaseAnalytics.h"
#include "core/ServiceCalls.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeBuilder.h"
#include "platform/services/device/Device.h"

namespace {

// A hit's answer is ignored; a small cap keeps a misbehaving collector cheap.
constexpr std::size_t kHitAnswerCap = 16 * 1024;
constexpr long kHitTimeoutMs = 10000;

// One hit may take 10 s and 16 KiB of answer, and follows no redirect.
platform::WebLimits hitLimits() {
    platform::WebLimits l;
    l.totalMs = kHitTimeoutMs;
    l.maxBytes = kHitAnswerCap;
    l.maxRedirects = 0;
    l.finishAtExit = true;
    l.ordered = true; // the collector's reports read them in the order the game logged them
    return l;
}

bool firstSceneLoaded() {
    for (const auto& scene : platform::engine().scenes().loaded())
        if (scene->buildIndex() == 0) return true;
    return false;
}

bool amazonMode() {
    return platform::engine().settings().getInt("AmazonAds") == 1;
}

} // namespace

template <class T> void MeasurementTracker<T>::Awake() {
    // Comparing with this keeps a tracker that is already the instance from treating itself as a
    // copy.
    if (T* existing = instance.get(); existing && existing != this) {
        // Start and readDevice rely on this flag, not on the object being gone: a copy reads no
        // device data, and its endpoint_ stays empty, so it sends nothing.
        copy_ = true;
        platform::Destroy(&gameObject());
        return;
    }
    instance = static_cast<T*>(this);
    platform::DontDestroyOnLoad(gameObject());
}

template <class T> void MeasurementTracker<T>::readDevice() {
    if (copy_) return;
    auto& device = platform::engine().service<platform::Device>();
    const platform::Vector2 size = device.screenSize();
    // The casts drop fractions: a size of 1080 by 1920 becomes "1080x1920", without decimals.
    screenRes =
        std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y));
    clientID = device.deviceUniqueIdentifier();
    // Kept from here on, so a later change of the override or the config file does not reach this
    // tracker.
    endpoint_ = analyticsEndpoint();
}

template <class T> HitIdentity MeasurementTracker<T>::identity() const {
    return {propertyID, bundleID, appName, appVersion, screenRes, clientID};
}

template <class T> void MeasurementTracker<T>::LogScreen(const std::string& title) {
    if (!endpoint_.empty()) send(screenViewUrl(endpoint_, identity(), title));
}

template <class T>
void MeasurementTracker<T>::LogEvent(const std::string& category, const std::string& action) {
    if (!endpoint_.empty()) send(eventUrl(endpoint_, identity(), category, action));
}

template <class T> void MeasurementTracker<T>::send(std::string url) {
    // The request is created before the check, so a hit logged on an inactive tracker is still
    // made, only without a coroutine holding it.
    auto www = platform::webGet(std::move(url), hitLimits());
    if (isActiveAndEnabled()) StartCoroutine(Process(std::move(www)));
}

template <class T>
platform::Task MeasurementTracker<T>::Process(std::shared_ptr<platform::WebRequest> www) {
    // www is a by-value parameter, so the coroutine frame owns a share of the request until the
    // wait ends.
    co_await www;
}

// The member templates are defined here and not in the header, so a new tracker class needs its
// own instantiation line, or its users fail to link.
template class MeasurementTracker<GoogleAnalytics>;
template class MeasurementTracker<GoogleAnalytics_Android>;
template class MeasurementTracker<GoogleAnalytics_iOS>;
template class MeasurementTracker<GoogleAnalytics_Amazon>;

void GoogleAnalytics::Start() {
    if (isCopy()) return;
    // The identity fields below are copied from this table, so it has to be loaded first.
    AddIds::EnsureLoaded();
    bundleID = AddIds::Package;
    appName = AddIds::AppName;
    // Decided once: a later change of the flag leaves this tracker's id and version as they are.
    if (amazonMode()) {
        propertyID = AddIds::AmazonPropertyID;
        appVersion = std::to_string(AddIds::ABundle);
    } else {
        propertyID = AddIds::propertyID;
        appVersion = std::to_string(AddIds::Bundle);
    }
    // Comes last because it sets the endpoint, which lets hits out; by then the identity is
    // complete.
    readDevice();
}

void GoogleAnalytics_Android::Update() {
    // Tested each frame, since the scene and the flag can both change after Start. Nothing here
    // puts the old id back.
    if (firstSceneLoaded() && amazonMode()) propertyID = kDisabledPropertyID;
}

void GoogleAnalytics_iOS::Update() {
    // The mode is not consulted: this tracker takes the placeholder in either mode once the first
    // scene is loaded.
    if (firstSceneLoaded()) propertyID = kDisabledPropertyID;
}

void GoogleAnalytics_Amazon::Update() {
    // The reverse of the Android test: with the flag at 1 the Android tracker takes the
    // placeholder, with another value this one does.
    if (firstSceneLoaded() && !amazonMode()) propertyID = kDisabledPropertyID;
}

void logScreenView(const std::string& title) {
    if (GoogleAnalytics* tracker = GoogleAnalytics::instance.get()) tracker->LogScreen(title);
}

void logStoreScreenView(const std::string& title) {
    // The mode is read on each call. If the chosen tracker has no instance the view is dropped,
    // without falling back to the other store's tracker.
    if (amazonMode()) {
        if (auto* tracker = GoogleAnalytics_Amazon::instance.get()) tracker->LogScreen(title);
    } else if (auto* tracker = GoogleAnalytics_Android::instance.get()) {
        tracker->LogScreen(title);
    }
}

namespace {

// The shared fields, as members of the tracker class itself.
template <class T> constexpr std::string T::*own(std::string MeasurementTracker<T>::*member) {
    // The fields are declared in the base, so &T::propertyID has the type of a base member
    // pointer. The cast turns it into a member pointer of T, the class being registered.
    return static_cast<std::string T::*>(member);
}

// The registered name is separate from the C++ type, so the caller has to pass the matching text.
// screenRes gets only a getter, as readDevice fills it.
template <class T> void registerTracker(const char* name) {
    platform::registerType<T, platform::Component>(name)
        .field("propertyID", own<T>(&T::propertyID))
        .field("bundleID", own<T>(&T::bundleID))
        .field("appName", own<T>(&T::appName))
        .field("appVersion", own<T>(&T::appVersion))
        .property("screenRes", [](const T& t) { return t.screenRes; })
        .method("LogScreen", &T::LogScreen);
}

} // namespace

void installAnalyticsHooks() {
    // The instance is looked up on each call, so the hook can be installed before a tracker
    // exists.
    AS::serviceHooks().logScreen = [](const std::string& title) { logScreenView(title); };
}

void registerAnalyticsTypes() {
    registerTracker<GoogleAnalytics>("GoogleAnalytics");
    registerTracker<GoogleAnalytics_Android>("GoogleAnalytics_Android");
    registerTracker<GoogleAnalytics_iOS>("GoogleAnalytics_iOS");
    registerTracker<GoogleAnalytics_Amazon>("GoogleAnalytics_Amazon");
    registerFirebaseAnalyticsTypes();
    installAnalyticsHooks();
}

// Clears the references, not the objects: a live tracker keeps its own endpoint. The override is
// emptied too, so a test has to set it after this call.
void resetAnalyticsStatics() {
    GoogleAnalytics::instance = {};
    GoogleAnalytics_Android::instance = {};
    GoogleAnalytics_iOS::instance = {};
    GoogleAnalytics_Amazon::instance = {};
    firebaseAnalytics::instance = {};
    setAnalyticsEndpointOverride({});
}
