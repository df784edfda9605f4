/*
 * Takes the more-apps page from a descriptor download to a tap on the featured app, with a local
 * HTTP server as the far end. The tests set up replies, and sometimes cached files, then load a
 * small scene and step frames until the list, the log or the analytics collector shows the awaited
 * result. The handler, the id list, the address override and the download limits are static state
 * that outlives a scene, so the fixture resets them around each test. Replies are set before
 * frames run, since the page fetches its descriptor while they do.
 */
#include "analytics/AnalyticsFixture.h"
#include "moreapps/BundleIdList.h"
#include "moreapps/MoreAppsConfig.h"
#include "moreapps/MoreAppsHandler.h"
#include "moreapps/list/ListFiles.h"
#include "platform/core/Files.h"
#include "platform/core/Find.h"
#include "platform/core/Time.h"
#include "platform/net/OpenUrl.h"
#include "platform/ui/Click.h"

#include <gmock/gmock.h>

namespace {

using platform::LogLevel;
using ::testing::HasSubstr;

// A 2 x 2 red PNG.
const std::string kIcon(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00"
    "\x02\x08\x06\x00\x00\x00\x72\xb6\x0d\x24\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf"
    "\xc0\xf0\x1f\x84\x19\x60\x0c\x00\x47\xca\x07\xf9\x67\x59\x6e\xb7\x00\x00\x00\x00\x49\x45\x4e"
    "\x44\xae\x42\x60\x82",
    75);

class MoreApps : public qmtest::AnalyticsFixture {
protected:
    // Clears what an earlier test may have left: the two singletons, the flag that updates were
    // already checked, and the address override. The limits are saved so that a test may shorten
    // them.
    void SetUp() override {
        AnalyticsFixture::SetUp();
        MoreAppsHandler::instance = {};
        MoreAppsHandler::_updatesChecked = false;
        BundleIdList::instance = {};
        setMoreAppsUrlOverride({});
        savedLimits = moreAppsLimits();
    }
    // Puts the limits back before the base fixture is torn down, so short timeouts set by one test
    // do not reach the next.
    void TearDown() override {
        moreAppsLimits() = savedLimits;
        setMoreAppsUrlOverride({});
        MoreAppsHandler::_updatesChecked = false;
        AnalyticsFixture::TearDown();
    }

    // A descriptor of n apps "App i" with ids com.maker.appI and icons /icon/I.png.
    std::string descriptor(int version, int n) {
        // The comma goes before every app but the first, which keeps the JSON valid for any n.
        // With n = 2 the list holds App 0 and App 1, with ids com.maker.app0 and com.maker.app1.
        std::string apps;
        for (int i = 0; i < n; ++i)
            apps += std::string(i ? "," : "") + R"({ "AppTitle": "App )" + std::to_string(i) +
                    R"(", "IconUrl": ")" + server.url("/icon/" + std::to_string(i) + ".png") +
                    R"(", "Id": "com.maker.app)" + std::to_string(i) + "\" }";
        return "{ \"Version\": " + std::to_string(version) + ", \"AppsList-Android\": [" + apps +
               "], \"AppsList-iOS\": [] }";
    }
    void serveIcons(int n) {
        for (int i = 0; i < n; ++i)
            server.serve("/icon/" + std::to_string(i) + ".png", kIcon);
    }
    // The address is pasted into the JSON as it is, so it must hold no quotes or backslashes. The
    // tracker is part of the scene because the page reports what it features and what is tapped.
    void openPage(const std::string& url) {
        load(R"({ "scene": "Menu", "objects": [
            { "id": "t", "name": "Tracker", "components": [ { "type": "GoogleAnalytics_Android",
              "propertyID": "UA-333333333-01", "bundleID": "com.vestrel.quillmoor",
              "appName": "Quillmoor", "appVersion": "2" } ] },
            { "id": "c", "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
              { "id": "m", "name": "MoreApps", "components": [ { "type": "RectTransform" },
                { "type": "BundleIdList" }, { "type": "MoreAppsList" },
                { "type": "MoreAppsHandler", "logOn": true, "configFileUrl": ")" +
                 url + R"(" } ] } ] } ] })",
             "Menu");
    }
    MoreAppsList& list() { return *platform::findObjectOfType<MoreAppsList>(); }
    qmtest::StepResult until(const std::function<bool()>& done, double seconds = 8) {
        return qmtest::stepUntil(*engine, done, seconds);
    }
    // Gives an empty title while nothing is featured, so waiting code may call it before the list
    // has an item.
    std::string title() { return list().itemCount() ? list().items()[0].appName : ""; }

    qmtest::TestHttpServer server;
    MoreAppsLimits savedLimits;
};

TEST_F(MoreApps, FirstLaunchDownloadsCachesAndFeaturesOneAppWithItsIcon) {
    const std::string text = descriptor(1, 3);
    server.serve("/apps.json", text);
    serveIcons(3);
    openPage(server.url("/apps.json"));
    // Waits for the hit as well as the item, because it reaches the collector by a request of its
    // own.
    const auto r = until([&] { return list().itemCount() == 1 && !collector.hits().empty(); });
    ASSERT_TRUE(r.reached);
    EXPECT_EQ(platform::readFile(morelist::cachePath()), text);
    const auto& item = list().items()[0];
    ASSERT_NE(item.sprite, nullptr);
    EXPECT_EQ(item.sprite->width, 2);
    // Which app is featured is not fixed, so its index is read from the last character of the
    // title: App 2 gives 2. This holds only for single digits, which three apps keep to.
    const int index = item.appName.back() - '0';
    EXPECT_EQ(platform::readFile(morelist::iconPath(index)), kIcon);
    EXPECT_TRUE(log.contains(LogLevel::Info, "MoreAppsPage: First time file load"));
    EXPECT_THAT(collector.hits()[0], HasSubstr("&tid=UA-333333333-01&"));
    // The space in the title arrives as a plus sign in the hit's encoding.
    EXPECT_THAT(collector.hits()[0], HasSubstr("&cd=App+" + std::to_string(index) + "&"));
    EXPECT_EQ(server.servedCount("/apps.json"), 1) << "one descriptor download a run";
}

TEST_F(MoreApps, ATapOpensTheStoreLinkLogsTheIdAndFeaturesTheNext) {
    server.serve("/apps.json", descriptor(1, 3));
    serveIcons(3);
    openPage(server.url("/apps.json"));
    ASSERT_TRUE(until([&] { return list().itemCount() == 1; }).reached);
    const std::string first = title();
    // Skips the four characters of "App " to get the number, so App 1 gives com.maker.app1.
    const std::string id = "com.maker.app" + first.substr(4);
    platform::Time::setTimeScale(0);
    ASSERT_TRUE(platform::ui::click("Canvas/MoreApps/Item0"));
    EXPECT_EQ(platform::Time::timeScale(), 0.01f) << "a tap while paused leaves 0.01";
    EXPECT_THAT(engine->service<platform::UrlOpener>().opened(),
                ::testing::ElementsAre("https://play.google.com/store/apps/details?id=" + id));
    // The count is needed as well: an empty list gives an empty title, which would already differ
    // from the first one.
    ASSERT_TRUE(until([&] { return list().itemCount() == 1 && title() != first; }).reached);
    // The first hit is for the first app and the second for the tapped id. Waiting for three makes
    // sure that index 1 has been filled.
    ASSERT_TRUE(until([&] { return collector.hits().size() >= 3; }).reached);
    EXPECT_THAT(collector.hits()[1], HasSubstr("&cd=" + id + "&"));
    EXPECT_THAT(BundleIdList::instance->urls, ::testing::Contains(id));
}

TEST_F(MoreApps, InstalledAppsAndIdsThatAreNoPackageAreNotFeatured) {
    engine->service<platform::Device>().config().installedPackages = {"com.maker.app0"};
    // Of the four entries, one is already on the device and two have ids with characters that no
    // package name holds, so only Good can be featured.
    server.serve("/apps.json", R"({ "Version": 1, "AppsList-Android": [
        { "AppTitle": "Installed", "IconUrl": ")" +
                                   server.url("/icon/0.png") +
                                   R"(", "Id": "com.maker.app0" },
        { "AppTitle": "Bad", "IconUrl": "x", "Id": "com.maker.app1&evil=1" },
        { "AppTitle": "Script", "IconUrl": "x", "Id": "javascript:void" },
        { "AppTitle": "Good", "IconUrl": ")" +
                                   server.url("/icon/1.png") +
                                   R"(", "Id": "com.maker.good" } ] })");
    serveIcons(2);
    openPage(server.url("/apps.json"));
    ASSERT_TRUE(until([&] { return list().itemCount() == 1; }).reached);
    EXPECT_EQ(title(), "Good");
    // The malformed ids are dropped from the descriptor, while the installed app stays in it and
    // is only passed over when choosing. That leaves 2.
    EXPECT_EQ(MoreAppsHandler::instance->_currentDesc->AppsCount, 2);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "the app \"Bad\" is left out"));
}

TEST_F(MoreApps, ASecondLaunchWithVersion0ShowsNothing) {
    // The write returns an error value, false on success, hence ASSERT_FALSE. A cache that is
    // there before the page opens is what makes this a second launch.
    ASSERT_FALSE(platform::writeFileAtomic(morelist::cachePath(), descriptor(1, 3)));
    server.serve("/apps.json", descriptor(0, 3));
    serveIcons(3);
    openPage(server.url("/apps.json"));
    ASSERT_TRUE(until([&] {
                    return log.contains("MoreAppsPage: Downloaded version is not new.");
                }).reached);
    // The condition never holds, so this just runs 0.2 s more and gives an item featured late the
    // chance to show.
    until([] { return false; }, 0.2);
    EXPECT_EQ(list().itemCount(), 0);
    EXPECT_EQ(platform::readFile(morelist::cachePath()), descriptor(1, 3)) << "cache kept";
}

TEST_F(MoreApps, Version3DeletesTheOldIconsOfItsIndexesBeforeDownloadingAgain) {
    ASSERT_FALSE(platform::writeFileAtomic(morelist::cachePath(), descriptor(1, 3)));
    // With three apps in the new descriptor, the icons 0 to 2 are in its range and 5 is not.
    for (int i : {0, 1, 2, 5})
        ASSERT_FALSE(platform::writeFileAtomic(morelist::iconPath(i), "old"));
    server.serve("/apps.json", descriptor(3, 3)); // icons not served: every download fails
    openPage(server.url("/apps.json"));
    // The app is featured even though its icon cannot be loaded.
    ASSERT_TRUE(until([&] { return list().itemCount() == 1; }).reached);
    for (int i : {0, 1, 2})
        EXPECT_FALSE(std::filesystem::exists(morelist::iconPath(i))) << i;
    EXPECT_TRUE(std::filesystem::exists(morelist::iconPath(5))) << "beyond the new count";
    EXPECT_TRUE(log.contains(LogLevel::Error, "MoreAppsPage: WWW error: HTTP 404"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "MoreAppsPage: Failded to load image"));
    EXPECT_EQ(list().items()[0].sprite, nullptr) << "nothing kept from a failed download";
}

struct PageFault {
    const char* name;
    // An empty path makes the test pick a refused port instead of an address on the server.
    std::string path; // empty: a port where nothing listens
    const char* log;
    bool slow = false; // the failure takes the far end a while to show
};

class MoreAppsFaults : public MoreApps, public ::testing::WithParamInterface<PageFault> {};

TEST_P(MoreAppsFaults, LeaveThePageEmptyCacheNothingAndLetFramesRun) {
    // Short limits make the silent and trickling servers fail in about a second or less, well
    // inside the 8 s that until() allows.
    moreAppsLimits().descriptor.totalMs = 600;
    moreAppsLimits().descriptor.lowSpeedSeconds = 1;
    server.serve("/garbage.json", "<html>not json</html>");
    const std::string url =
        GetParam().path.empty()
            ? "http://127.0.0.1:" + std::to_string(qmtest::refusedPort()) + "/apps.json"
            : server.url(GetParam().path);
    openPage("http://127.0.0.1:1/scene-address-is-overridden");
    // Set after the scene is loaded, which shows that the address is read when the download starts
    // and not when the handler is created.
    setMoreAppsUrlOverride(url);
    const auto r = until([&] { return log.contains(GetParam().log); });
    ASSERT_TRUE(r.reached) << GetParam().name;
    if (GetParam().slow) {
        // Many frames must have run before the failure was logged; a download that blocked the
        // loop would leave only a few.
        EXPECT_GE(r.frames, qmtest::kFramesWhileWaiting) << "no frame waits";
    }
    EXPECT_EQ(list().itemCount(), 0);
    EXPECT_FALSE(morelist::cacheExists());
    EXPECT_EQ(server.servedCount("/scene-address-is-overridden"), 0);
}

// The name of each fault becomes the end of its test's name, so it must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    , MoreAppsFaults,
    ::testing::Values(PageFault{"down", "", "MoreAppsPage: WWW error: "},
                      PageFault{"silent", "/hang", "MoreAppsPage: WWW error: ", true},
                      PageFault{"trickling", "/trickle", "MoreAppsPage: WWW error: ", true},
                      PageFault{"error500", "/error500", "MoreAppsPage: WWW error: HTTP 500"},
                      PageFault{"loop", "/loop", "MoreAppsPage: WWW error: "},
                      PageFault{"huge", "/huge", "larger than the cap"},
                      PageFault{"garbage", "/garbage.json",
                                "MoreAppsPage: Error parsing downloaded descriptor file"}),
    [](const auto& info) { return std::string(info.param.name); });

// Needs no scene or server, as parsing is a static call on a string; only the log is captured.
TEST(MoreAppsDescriptor, ParsesTheAndroidListAndRefusesWhatIsNotADescriptor) {
    platform::LogCapture log;
    const auto d = MoreAppsHandler::parseResponse(
        R"({"Version": 2, "AppsList-Android": [{"AppTitle": "A", "Id": "com.a.b"}]})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Version, 2);
    EXPECT_EQ(d->AppsCount, 1);
    // An app without an icon address is accepted, and the address is left empty.
    EXPECT_EQ(d->Items[0].IconUrl, "");
    // In turn: no text, an array at the top, no app list, a list that is a number, a version that
    // is text, and an entry that is not an object.
    for (const char* bad :
         {"", "[]", "{\"Version\": 1}", "{\"AppsList-Android\": 3}",
          "{\"Version\": \"x\", \"AppsList-Android\": []}", "{\"AppsList-Android\": [1]}"}) {
        // Emptied for each input, so the error found must come from this one and not from the one
        // before.
        log.clear();
        EXPECT_FALSE(MoreAppsHandler::parseResponse(bad)) << bad;
        EXPECT_TRUE(log.contains(LogLevel::Error, "MoreAppsPage: Json parse error")) << bad;
    }
}

} // namespace
