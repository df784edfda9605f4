/*
 * Checks the analytics layer from the text of a hit up to its arrival at a local collector. The
 * first test builds URLs directly; the tracker tests load small scenes from JSON, report a screen
 * and compare the received request with the expected one. Trackers keep values from their first
 * activation, so settings, ids and screen size must be in place before the scene loads. The last
 * test reads the events recorded by the analytics SDK service and needs no collector.
 */
#include "ads/AddIds.h"
#include "analytics/AnalyticsFixture.h"
#include "analytics/firebaseAnalytics.h"
#include "core/GameManager.h"
#include "platform/core/Find.h"
#include "platform/services/analytics/AnalyticsSdk.h"
#include "platform/ui/Screen.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// In order: property id, bundle id, app name, version, screen size and client id, which come back
// as tid, aid, an, av, sr and cid. The spaces in the app name and client id are there to make
// escaping visible.
const HitIdentity kIdentity{"UA-123456789-01", "com.maker.game", "My Game", "2",
                            "1280x720",        "ab cd"};

// A space becomes a plus sign and other reserved characters become lower-case hex, so "Main
// Menu/Start" turns into "Main+Menu%2fStart" and "c=d" into "c%3dd". The comparison is on the full
// string, so a moved parameter fails as well.
TEST(MeasurementHit, ParametersInTheFixedOrderWithOnlyTheMarkedOnesEscaped) {
    EXPECT_EQ(screenViewUrl("http://h/collect", kIdentity, "Main Menu/Start"),
              "http://h/collect?v=1&ul=en-us&t=appview&sr=1280x720&an=My+Game&a=448166238"
              "&tid=UA-123456789-01&aid=com.maker.game&cid=ab+cd&_u=.sB&av=2&_v=ma1b3"
              "&cd=Main+Menu%2fStart&qt=2500&z=185");
    EXPECT_EQ(eventUrl("http://h/collect", kIdentity, "a&b", "c=d"),
              "http://h/collect?v=1&ul=en-us&t=event&sr=1280x720&an=My+Game&a=448166238"
              "&tid=UA-123456789-01&aid=com.maker.game&cid=ab+cd&_u=.sB&av=2&_v=ma1b3"
              "&ec=a%26b&ea=c%3dd&qt=2500&z=185");
}

class Trackers : public qmtest::AnalyticsFixture {
protected:
    // Builds the path and query as the collector stores them. Nothing is escaped here, so a caller
    // passes the title in its escaped form, such as "Start+level+No.01".
    std::string expected(const std::string& tid, const std::string& av, const std::string& title,
                         const std::string& sr = "1280x720") {
        return "/collect?v=1&ul=en-us&t=appview&sr=" + sr + "&an=Quillmoor&a=448166238&tid=" + tid +
               "&aid=com.vestrel.quillmoor&cid=" + clientId() + "&_u=.sB&av=" + av +
               "&_v=ma1b3&cd=" + title + "&qt=2500&z=185";
    }
    // The frame after loading lets the tracker start before a test reports anything. What a test
    // wants the tracker to pick up must be set before this call.
    void loadTracker() {
        load(R"({ "scene": "Analytics", "objects": [
            { "id": "ga", "name": "GA", "components": [ { "type": "GoogleAnalytics" } ] } ] })");
        frames(1);
    }
};

// One report goes through the game manager and one straight to logScreenView. ElementsAre also
// checks their order and that no further hit has come in.
TEST_F(Trackers, GameReportsBecomeHitsAtTheCollector) {
    loadTracker();
    load(R"({ "scene": "Game", "objects": [
        { "id": "gm", "name": "GM", "components": [ { "type": "AS.GameManager" } ] } ] })",
         "Game");
    AS::GameManager::Instance()->GoogleAnalytic("Start level No.01");
    logScreenView("RU");
    EXPECT_THAT(hits(2), ElementsAre(expected(AddIds::propertyID, "2", "Start+level+No.01"),
                                     expected(AddIds::propertyID, "2", "RU")));
}

TEST_F(Trackers, AmazonModeSendsTheAmazonIdAndVersionReadOnce) {
    AddIds::EnsureLoaded();
    // Set after EnsureLoaded(), so that loading the ids cannot replace it; the 7 must then appear
    // as the version in the hit.
    AddIds::ABundle = 7;
    engine->settings().setInt("AmazonAds", 1);
    loadTracker();
    engine->settings().setInt("AmazonAds", 0); // read once, on first activation
    logScreenView("x");
    EXPECT_THAT(hits(1), ElementsAre(expected(AddIds::AmazonPropertyID, "7", "x")));
}

// The screen shrinks to 800x600 before the report, yet the hit still carries 1920x1080.
TEST_F(Trackers, ScreenSizeIsTheOneAtFirstActivation) {
    platform::ui::setScreenSize(1920, 1080);
    loadTracker();
    platform::ui::setScreenSize(800, 600);
    logScreenView("x");
    EXPECT_THAT(hits(1), ElementsAre(expected(AddIds::propertyID, "2", "x", "1920x1080")));
}

TEST_F(Trackers, ALaterCopyDestroysItselfAndTheFirstStays) {
    loadTracker();
    auto* first = GoogleAnalytics::instance.get();
    load(R"({ "scene": "Again", "objects": [
        { "id": "ga", "name": "GA2", "components": [ { "type": "GoogleAnalytics" } ] } ] })",
         "Again");
    // Gives the second copy a frame to remove itself; the search below would otherwise be able to
    // find it.
    frames(1);
    EXPECT_EQ(GoogleAnalytics::instance.get(), first);
    EXPECT_EQ(platform::findObjectOfType<GoogleAnalytics>(), first);
}

// Covers two ways to lose a hit: no tracker exists for the first report, and for the second the
// endpoint has the path /other, which is logged as an error. Ten frames leave time for a stray hit
// to arrive before the collector is checked.
TEST_F(Trackers, WithoutATrackerOrAnEndpointHitsAreDroppedAndTheClientIdNeverLogged) {
    logScreenView("nobody");
    setAnalyticsEndpointOverride("http://127.0.0.1/other");
    loadTracker();
    logScreenView("bad endpoint");
    frames(10);
    EXPECT_THAT(collector.hits(), IsEmpty());
    EXPECT_TRUE(log.contains(platform::LogLevel::Error, "its path must be /collect"));
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find(clientId()), std::string::npos) << line.text;
}

// With Amazon mode on, the Android tracker is the one to silence. Its id is still unchanged after
// two frames in the first scene and becomes the placeholder in the frame after Splash loads. The
// mode is set again between that load and that frame, since the switch depends on it.
TEST_F(Trackers, TheWrongStoresTrackerSendsThePlaceholderOnceTheFirstSceneRuns) {
    engine->settings().setInt("AmazonAds", 1);
    load(R"({ "scene": "Stores", "objects": [
        { "id": "a", "name": "Android", "components": [ { "type": "GoogleAnalytics_Android",
          "propertyID": "UA-111111111-01", "bundleID": "com.maker.game", "appName": "Q",
          "appVersion": "3" } ] },
        { "id": "z", "name": "Amazon", "components": [ { "type": "GoogleAnalytics_Amazon",
          "propertyID": "UA-222222222-01" } ] } ] })",
         "Stores");
    frames(2);
    EXPECT_EQ(GoogleAnalytics_Android::instance->propertyID, "UA-111111111-01")
        << "only while the first scene is loaded";
    engine->scenes().loadNow("Splash", platform::LoadSceneMode::Additive);
    engine->settings().setInt("AmazonAds", 1); // the splash's ad bootstrap writes the mode
    frames(1);
    EXPECT_EQ(GoogleAnalytics_Android::instance->propertyID, kDisabledPropertyID);
    EXPECT_EQ(GoogleAnalytics_Amazon::instance->propertyID, "UA-222222222-01");
    logStoreScreenView("More Apps");
    const auto got = hits(1);
    // Stops the test if no hit arrived within the wait, as got[0] would then read past the end.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_THAT(got[0], ::testing::HasSubstr("&tid=UA-222222222-01&"));
}

class Firebase : public qmtest::AnalyticsFixture {};

// Unlike the tracker, a second firebaseAnalytics component stays alive far enough to log its own
// start, so two components give two events, while the instance remains the one on object A.
TEST_F(Firebase, EveryComponentLogsTheStartAndTheFirstStaysTheInstance) {
    load(R"({ "scene": "F", "objects": [
        { "id": "a", "name": "A", "components": [ { "type": "firebaseAnalytics" } ] },
        { "id": "b", "name": "B", "components": [ { "type": "firebaseAnalytics" } ] } ] })");
    frames(1);
    auto& sdk = engine->service<platform::AnalyticsSdk>();
    ASSERT_EQ(sdk.events().size(), 2u);
    EXPECT_EQ(sdk.events()[1].name, "Game Started");
    EXPECT_EQ(firebaseAnalytics::instance->gameObject().name(), "A");
    firebaseAnalytics::instance->FireBaseScreenChecker("Main Menu!");
    ASSERT_EQ(sdk.events().size(), 3u);
    EXPECT_EQ(sdk.events()[2].name, "Main Menu!") << "passed through unchecked";
    EXPECT_EQ(sdk.events()[2].parameter, "percent");
    // This is the float 0.4f widened to double. Comparing with the double 0.4 would fail, because
    // the two differ from the ninth decimal on.
    EXPECT_EQ(sdk.events()[2].value, 0.4000000059604645);
}

} // namespace
