// From the splash screen through the first level's completion, headless: the interstitial
// requests of the main menu's Play and of the mission-complete panel go through the facade's
// chain with the readiness the run's ad configuration gives.

#include "support/RunExe.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

TEST(InterstitialScenario, TheChainFallsBackToAdMobOnceTheMenuWasLeft) {
    qmtest::TempDir dir;
    const auto r = qmtest::runQuillmoor(
        "--ads tests/ads/scenarios/audience_never_fills.json run --scene Splash --scenario "
        "tests/ads/scenarios/splash_to_level_complete.jsonl --data-dir '" +
        dir.path().string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    qmtest::expectInOrder(
        r.output,
        {"[probe] setting POP = 0",
         // Play on the main menu: Audience Network first, and before the menu was left nothing
         // else may stand in for it
         "[info] [ads] AddsCalling Show_Ads [adspur=0 AmazonAds=0 Show_Ads=1 POP=0 banner=2 "
         "IsFamily=0]: Audience Network first",
         "[info] [ads] audience no ad loaded and POP is not 1: nothing shown, nothing loaded",
         "[probe] setting POP = 1",
         // the level is won: now the AdMob fallback shows its interstitial, requests the next,
         // and Audience Network loads again
         "[info] [ads] AddsCalling Show_Ads [adspur=0 AmazonAds=0 Show_Ads=1 POP=1 banner=2 "
         "IsFamily=0]: Audience Network first",
         "[probe] HUD/MissionCompletePanel GameObject.activeSelf = true",
         "[probe] AdPlaceholder GameObject.activeSelf = true"});
    const auto completion = r.output.find("POP=1 banner=2 IsFamily=0]: Audience Network first");
    const std::string after = r.output.substr(completion);
    EXPECT_THAT(after, HasSubstr("[info] [ads] admob interstitial show unit="));
    EXPECT_THAT(after, HasSubstr("[info] [ads] audience interstitial load placement="));
    EXPECT_THAT(r.output, Not(HasSubstr("[ads] audience interstitial show")));
    EXPECT_THAT(r.output, Not(HasSubstr("[error]")));
}

TEST(AdsOption, AMistakeInTheGivenFileStopsTheRunBeforeItsFirstFrame) {
    qmtest::TempDir dir;
    const auto file = dir.path() / "ads.json";
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fputs(R"({"networks": {"audience": {"interstitial": {"fills": "often"}}}})", f);
    std::fclose(f);
    const auto r =
        qmtest::runQuillmoor("--ads '" + file.string() + "' run --scene Splash --frames 5");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(
        r.output,
        HasSubstr("ads.json:/networks/audience/interstitial/fills: expected true or false"));
    EXPECT_THAT(r.output, Not(HasSubstr("[ads]")));
}

TEST(InterstitialScenario, AScenarioChangesWhatTheNetworksAnswerMidRun) {
    qmtest::TempDir dir;
    // The file says Audience Network never fills; the scenario says it does from frame 5 on and
    // loads again, so Play's request on the main menu finds an Audience Network ad.
    const auto r = qmtest::runQuillmoor(
        "--ads tests/ads/scenarios/audience_never_fills.json run --scene Splash --scenario "
        "tests/ads/scenarios/configure_mid_run.jsonl --data-dir '" +
        dir.path().string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    qmtest::expectInOrder(r.output, {"[info] [ads] simulator configure "
                                     "{\"networks\":{\"audience\":{\"interstitial\":{\"after\":1,"
                                     "\"fills\":true}}}}",
                                     "[info] [ads] AddsCalling Show_Ads [adspur=0 AmazonAds=0 "
                                     "Show_Ads=1 POP=0 banner=2 IsFamily=0]: Audience Network "
                                     "first"});
    EXPECT_THAT(r.output, HasSubstr("[info] [ads] audience interstitial show placement="));
    EXPECT_THAT(r.output, HasSubstr("[info] [ads] calls: ")) << "PrintCalls";
}
