#include "platform/core/Find.h"
#include "platform/services/ads/AdMobSdk.h"
#include "platform/services/ads/AdNetworks.h"
#include "platform/services/ads/AudienceNetwork.h"
#include "platform/services/ads/IronSource.h"
#include "platform/services/notifications/LocalNotifications.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Click.h"
#include "platform/ui/UiTypes.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

using namespace platform;
using ::testing::HasSubstr;

class AdSimulators : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerUiTypes();
        ads::setAdsConfigFile({});
        net().config() = ads::AdsConfig{};
        net().config().closeAfter = -1;
    }
    ads::AdNetworks& net() { return ads::adNetworks(); }
    void answer(std::string_view network, std::string_view format, bool fills, float after,
                std::string error = "No fill") {
        net().config().fills[std::string(network) + "." + std::string(format)] = {fills, after,
                                                                                  error};
    }
};

struct ConfigError {
    const char* json;
    const char* message; // the located error
};

TEST(AdsConfigFile, EachMistakeIsNamedWithItsPlace) {
    const ConfigError cases[] = {
        {R"({"networks": {"chartboost": {}}})", "x:/networks/chartboost: unknown network"},
        {R"({"networks": {"applovin": {"banner": {}}}})",
         "x:/networks/applovin/banner: this network serves interstitial, rewarded"},
        {R"({"networks": {"admob": {"banner": {"fills": 1}}}})",
         "x:/networks/admob/banner/fills: expected true or false"},
        {R"({"networks": {"admob": {"banner": {"after": -1}}}})",
         "x:/networks/admob/banner/after: expected seconds, a number from 0 to 86400"},
        {R"({"networks": {"admob": {"banner": {"late": 1}}}})",
         "x:/networks/admob/banner/late: unknown key"},
        {R"({"device": {"dpi": 0}})", "x:/device/dpi: expected dots per inch, a number from 1"},
        {R"({"networks": {"admob": {"banner": {"after": 1e300}}}})",
         "x:/networks/admob/banner/after: expected seconds"},
        {R"({"closeAfter": "soon"})", "x:/closeAfter: expected seconds"},
        {R"({"fill": true})", "x:/fill: unknown key"},
        {R"([1])", "x: expected an object"},
    };
    for (const auto& c : cases) {
        ads::AdsConfig config;
        const auto errors = ads::mergeAdsConfig(config, nlohmann::json::parse(c.json), "x:");
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_THAT(errors[0], HasSubstr(c.message)) << c.json;
    }
}

TEST(AdsConfigFile, TheShippedFileReadsAndAnUnlistedFormatFillsAfterOneSecond) {
    std::vector<std::string> errors;
    const auto config =
        ads::readAdsConfig(std::filesystem::path(QM_SOURCE_DIR) / "assets/config/ads.json", errors);
    ASSERT_TRUE(config) << (errors.empty() ? "" : errors[0]);
    const ads::AdFill unlisted = ads::AdsConfig{}.fill("admob", "banner");
    EXPECT_TRUE(unlisted.fills);
    EXPECT_EQ(unlisted.after, 1);
}

TEST_F(AdSimulators, ALoadAnswersAfterItsDelayAndADroppedAdHearsNothing) {
    answer("admob", "interstitial", true, 0.5f);
    auto kept = admob::InterstitialAd::create("unit-a");
    auto dropped = admob::InterstitialAd::create("unit-b");
    int loaded = 0, droppedCalls = 0;
    kept->OnAdLoaded = [&] { ++loaded; };
    dropped->OnAdLoaded = [&] { ++droppedCalls; };
    kept->LoadAd(admob::AdRequestBuilder().Build());
    dropped->LoadAd(admob::AdRequestBuilder().Build());
    dropped.reset();
    frames(29); // 0.483 s
    EXPECT_FALSE(kept->IsLoaded());
    frames(2);
    EXPECT_TRUE(kept->IsLoaded());
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(droppedCalls, 0);
    EXPECT_EQ(net().loadsInFlight(), 0);
}

TEST_F(AdSimulators, AFailedLoadReportsTheConfiguredError) {
    answer("audience", "interstitial", false, 0, "Network Error");
    auto ad = audience::InterstitialAd::create("p");
    std::string error;
    ad->DidFailWithError = [&](const std::string& e) { error = e; };
    ad->LoadAd();
    frames(2);
    EXPECT_EQ(error, "Network Error");
    EXPECT_FALSE(ad->Show()) << "nothing to show";
    EXPECT_THAT(net().calls().back(), HasSubstr("show refused"));
}

TEST_F(AdSimulators, AShownAdIsAFullScreenCanvasClosedByItsButton) {
    answer("admob", "interstitial", true, 0);
    auto ad = admob::InterstitialAd::create("u");
    int opened = 0, closed = 0;
    ad->OnAdOpening = [&] { ++opened; };
    ad->OnAdClosed = [&] { ++closed; };
    ad->LoadAd(admob::AdRequestBuilder().Build());
    frames(2);
    ad->Show();
    EXPECT_FALSE(ad->IsLoaded()) << "a shown ad is used up";
    GameObject* placeholder = findGameObject("AdPlaceholder");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->getComponent<Canvas>()->sortingOrder, 1000);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(ui::click("AdPlaceholder/Frame/Close").delivered);
    EXPECT_FALSE(net().fullScreenShowing());
    EXPECT_EQ(closed, 1);
    frames(1);
    EXPECT_EQ(findGameObject("AdPlaceholder"), nullptr);
}

TEST_F(AdSimulators, TheSimulatedViewerClosesTheAdAfterCloseAfterSeconds) {
    net().config().closeAfter = 0.5f;
    net().showFullScreen("test", nullptr);
    frames(29);
    EXPECT_TRUE(net().fullScreenShowing());
    frames(3);
    EXPECT_FALSE(net().fullScreenShowing());
}

TEST_F(AdSimulators, BannerViewsAreStripsThatHideAndLeaveWithTheirView) {
    answer("admob", "banner", true, 0);
    net().config().dpi = 160; // one pixel per density-independent pixel
    auto view = admob::BannerView::create("u", admob::AdSize::Banner, admob::AdPosition::Bottom);
    view->LoadAd(admob::AdRequestBuilder().Build());
    frames(2);
    ASSERT_TRUE(view->visible());
    const Rect r = view->screenRect();
    EXPECT_EQ(r.x, (1280 - 320) / 2.f);
    EXPECT_EQ(r.y, 720 - 50.f);
    view->Hide();
    EXPECT_FALSE(view->visible());
    view->Show();
    EXPECT_TRUE(view->visible());
    view.reset();
    frames(1);
    bool anyStrip = false;
    forEachObject([&](GameObject& go) {
        anyStrip = anyStrip || go.name().rfind("AdBanner", 0) == 0;
        return false;
    });
    EXPECT_FALSE(anyStrip) << "a dropped view takes its strip with it";
}

TEST_F(AdSimulators, IronSourceRewardedVideosLoadThemselvesOnceInitialised) {
    answer("ironsource", "rewarded", true, 0);
    EXPECT_FALSE(ironsource::isRewardedVideoAvailable());
    ironsource::init("abcdef012");
    frames(2);
    EXPECT_TRUE(ironsource::isRewardedVideoAvailable());
    ironsource::showRewardedVideo();
    EXPECT_FALSE(ironsource::isRewardedVideoAvailable());
    frames(2);
    EXPECT_TRUE(ironsource::isRewardedVideoAvailable()) << "loaded again after a show";
    for (const auto& c : net().calls())
        EXPECT_THAT(c, ::testing::Not(HasSubstr("abcdef012")));
}

TEST_F(AdSimulators, ANotificationTappedOpensTheAppWithItsCustomData) {
    notifications::sendNotification("Quillmoor", "Come back", 180, "", "", "from the reminder");
    EXPECT_EQ(notifications::openedFromNotificationText(), "");
    notifications::openFromNotification(0);
    EXPECT_EQ(notifications::openedFromNotificationText(), "from the reminder");
    notifications::openFromNotification(5);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "No scheduled notification 5"));
}
