// The bootstrap's flags, the identifier table, the signing settings and the notification.

#include "AdsFixture.h"
#include "ads/AddData.h"
#include "ads/AddIds.h"
#include "ads/Adds.h"
#include "ads/SigningSettings.h"
#include "ads/TestNotifications.h"
#include "platform/services/notifications/LocalNotifications.h"
#include "support/RunExe.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <regex>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

struct BootCase {
    const char* name;
    bool smart, top, family, amazon;
    std::map<std::string, int> before;
    int banner, disapleit, isFamily, amazonAds;
};

} // namespace

// Serves both the parameter rows and the plain TEST_F cases; the latter have no parameter and must
// not call GetParam.
class Bootstrap : public qmtest::AdsFixture, public ::testing::WithParamInterface<BootCase> {
protected:
    // Activation writes the flags from the switches, so the object stays inactive until all four
    // are set.
    Adds& boot(bool smart, bool top, bool family, bool amazon) {
        auto& go = object("Ads", true);
        auto& adds = go.addComponent<Adds>();
        adds.SmartBanner = smart;
        adds.TopBanner = top;
        adds.IsFamily = family;
        adds.IsAmazon = amazon;
        go.SetActive(true); // creation: the flags
        return adds;
    }
};

TEST_P(Bootstrap, WritesTheRunsFlagsOnCreation) {
    const auto& c = GetParam();
    flags(c.before);
    boot(c.smart, c.top, c.family, c.amazon);
    EXPECT_EQ(flag("banner"), c.banner);
    EXPECT_EQ(flag("disapleit"), c.disapleit);
    EXPECT_EQ(flag("IsFamily"), c.isFamily);
    EXPECT_EQ(flag("AmazonAds"), c.amazonAds);
    // These three are the same in each row. The last row stores Show_Ads 3 and refresh 1
    // beforehand, which proves that both are overwritten and not merely left alone.
    EXPECT_EQ(flag("Show_Ads"), 1);
    EXPECT_EQ(flag("2ads"), 0);
    EXPECT_EQ(flag("refresh"), 0);
}

// The style is 1 for smart with top, 2 for top alone and 0 for neither. With adspur at 1 the
// stored banner stays whatever the switches say: smart alone, stored 2, still gives 2. disapleit
// ends at 1 in the rows whose banner is not 0. The function at the end names the tests; gtest
// wants such names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, Bootstrap,
    ::testing::Values(
        BootCase{"smart_and_top_give_style_1", true, true, false, false, {}, 1, 1, 0, 0},
        BootCase{"top_gives_style_2", false, true, false, false, {}, 2, 1, 0, 0},
        BootCase{"neither_gives_style_0", false, false, false, false, {}, 0, 0, 0, 0},
        BootCase{"amazon_clears_family", false, true, true, true, {}, 2, 1, 0, 1},
        BootCase{"family_in_google_play", false, false, true, false, {}, 0, 0, 1, 0},
        BootCase{"adspur_keeps_the_stored_banner",
                 true,
                 false,
                 false,
                 false,
                 {{"adspur", 1}, {"banner", 2}},
                 2,
                 1,
                 0,
                 0},
        BootCase{"adspur_with_stored_style_0",
                 true,
                 false,
                 false,
                 false,
                 {{"adspur", 1}, {"refresh", 1}, {"Show_Ads", 3}},
                 0,
                 0,
                 0,
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bootstrap, FirstActivationStartsTheSdksAndSpawnsTheNotification) {
    auto& admob = object("AdmobScript").addComponent<AdmobScript>();
    (void)admob;
    boot(false, true, false, false);
    frames(1);
    // Each call must come exactly once. The keys show up in the call list as lengths, such as 9
    // characters, and the last loop checks that the ironSource key itself is in none of the calls.
    for (const char* call :
         {"ironsource init appKey=(9 characters)", "ironsource interstitial load",
          "applovin sdk key=(86 characters)", "applovin initialize",
          "applovin interstitial preload zone=default", "applovin rewarded load zone=default"})
        EXPECT_EQ(count(call), 1) << call;
    EXPECT_EQ(count("admob interstitial load"), 2) << "the bootstrap's and AdmobScript's own";
    EXPECT_NE(platform::findGameObject("Notification(Clone)"), nullptr);
    EXPECT_EQ(flag("PAK"), 0);
    for (const auto& c : net().calls())
        EXPECT_THAT(c, Not(HasSubstr(AddIds::Appkey)));
}

TEST_F(Bootstrap, ALaterAdMobIntegrationDestroysItself) {
    auto& first = object("A").addComponent<AdmobScript>();
    // The whole object B goes, not just its component, so second is not used after the frame.
    auto& second = object("B");
    second.addComponent<AdmobScript>();
    frames(1);
    EXPECT_EQ(AdmobScript::instance.get(), &first);
    EXPECT_EQ(platform::findGameObject("B"), nullptr);
}

TEST_F(Bootstrap, TheNotificationGoesOutWhenTheAppLosesFocus) {
    AddIds::EnsureLoaded();
    auto& go = object("Notification", true);
    auto& n = go.addComponent<TestNotifications>();
    // The texts are in place before activation. The check further down reads index instead of
    // expecting a fixed text, so it holds for whichever one is picked.
    n.messeges = {"one", "two", "three"};
    go.SetActive(true);
    frames(1);
    engine->broadcastApplicationFocus(false);
    const auto& sent = platform::notifications::scheduled();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].title, "Quillmoor");
    EXPECT_EQ(sent[0].text, n.messeges[static_cast<std::size_t>(n.index)]);
    EXPECT_EQ(sent[0].delayMinutes, 180);
    EXPECT_EQ(n.messege, sent[0].text);
    n.messeges.clear();
    engine->broadcastApplicationFocus(false);
    EXPECT_EQ(platform::notifications::scheduled().size(), 1u) << "no texts: nothing scheduled";
    engine->broadcastApplicationFocus(true);
    EXPECT_EQ(platform::notifications::calls().back(), "initialize clear=true");
}

TEST_F(Bootstrap, TheSettingsAssetNamesItsTemplate) {
    const AddData* data = AddData::Instance();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->prefab, "Ban");
}

// ----- identifiers -----

TEST(AddIdsTable, TheShippedIdentifiersHaveTheirForms) {
    // Load returns one message for each problem, so an empty list means the table was accepted.
    const auto errors =
        AddIds::Load(std::filesystem::path(QM_SOURCE_DIR) / "assets/config/AddIds.json");
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(AddIds::AdmobInterstitialId.size(), 38u);
    EXPECT_EQ(AddIds::FBBanner.size(), 33u);
    EXPECT_EQ(AddIds::propertyID.size(), 15u);
    EXPECT_EQ(AddIds::AppLovinSdkKey.size(), 86u);
    EXPECT_EQ(AddIds::AppName, "Quillmoor");
    EXPECT_EQ(AddIds::Bundle, 2);
    // The table is static and this test has no fixture to clear it.
    AddIds::Reset();
}

TEST(AddIdsTable, AWrongFormIsNamedWithoutItsValueAndLeavesTheTableEmpty) {
    qmtest::TempDir dir;
    std::ifstream in(std::filesystem::path(QM_SOURCE_DIR) / "assets/config/AddIds.json");
    auto j = nlohmann::json::parse(in);
    // One entry malformed, one missing and one unknown: each must give its own message, naming the
    // key but not the value.
    j["FBInit"] = "12345_secretvalue";
    j.erase("Appkey");
    j["KeyPass"] = "123456";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load reads it.
    std::ofstream(dir.path() / "ids.json") << j.dump();
    const auto errors = AddIds::Load(dir.path() / "ids.json");
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_THAT(errors[0], HasSubstr(":/FBInit: not of the form 16 digits, \"_\", 16 digits"));
    EXPECT_THAT(errors[1], HasSubstr(":/Appkey: missing"));
    EXPECT_THAT(errors[2], HasSubstr(":/KeyPass: not an identifier of the ad layer"));
    for (const auto& e : errors)
        EXPECT_THAT(e, Not(HasSubstr("secretvalue")));
    // FBBanner was well formed, yet it stays empty: a bad entry rejects the whole table.
    EXPECT_TRUE(AddIds::FBBanner.empty());
}

// ----- the signing keystore: build settings, never in the program, assets or log -----

TEST(SigningKeystore, ComesFromTheEnvironmentAndRefusesAMalformedPassword) {
    setenv("QUILLMOOR_KEYSTORE_PASS", "481516", 1);
    setenv("QUILLMOOR_KEYSTORE_PATH", "keys/quillmoor.keystore", 1);
    setenv("QUILLMOOR_AMAZON_KEYSTORE_PASS", "hunter2", 1);
    unsetenv("QUILLMOOR_AMAZON_KEYSTORE_PATH");
    std::string error;
    // The relative path is joined to the folder given. The malformed password leaves its field
    // empty, and the error names the variable without its value.
    const auto s = SigningSettings::fromEnvironment("/data/app", &error);
    EXPECT_EQ(s.KeyPass, "481516");
    EXPECT_EQ(s.KeyPath, "/data/app/keys/quillmoor.keystore");
    EXPECT_EQ(s.AKeyPass, "");
    EXPECT_TRUE(s.AKeyPath.empty());
    EXPECT_EQ(error, "QUILLMOOR_AMAZON_KEYSTORE_PASS is not 6 digits");
    // The environment belongs to the whole process, so what was set would reach later tests and
    // child programs.
    unsetenv("QUILLMOOR_KEYSTORE_PASS");
    unsetenv("QUILLMOOR_KEYSTORE_PATH");
    unsetenv("QUILLMOOR_AMAZON_KEYSTORE_PASS");
}

TEST(SigningKeystore, NoSourceOrAssetHoldsAKeystoreSecretAndARunNeverPrintsOne) {
    namespace fs = std::filesystem;
    // Matches either password name followed by a quoted six-digit value, or the text .keystore.
    // The delimiter re is needed because the pattern holds a closing bracket followed by a quote,
    // which would end a plain raw string.
    const std::regex secret(R"re((KeyPass|AKeyPass)"?\s*[:=]\s*"\d{6}"|\.keystore")re");
    for (const char* folder : {"src", "assets"})
        for (const auto& e : fs::recursive_directory_iterator(fs::path(QM_SOURCE_DIR) / folder)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path());
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            EXPECT_FALSE(std::regex_search(text, secret)) << e.path();
        }
    qmtest::TempDir dir;
    // The child program inherits the variable, so there is a password it could print.
    setenv("QUILLMOOR_KEYSTORE_PASS", "271828", 1);
    const auto run = qmtest::runQuillmoor("run --scene Splash --frames 30 --data-dir '" +
                                          dir.path().string() + "'");
    unsetenv("QUILLMOOR_KEYSTORE_PASS");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Shows that the run got as far as the ad layer, so the two absences below mean something.
    EXPECT_THAT(run.output, HasSubstr("[ads] ironsource init"));
    EXPECT_THAT(run.output, Not(HasSubstr("271828")));
    EXPECT_THAT(run.output, Not(HasSubstr(".keystore")));
}
