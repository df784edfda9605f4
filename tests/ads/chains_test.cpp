// The facade's decision chains over the stored flags and the readiness of each network's ad,
// compared with the calls the network simulators recorded.

#include "AdsFixture.h"
#include "ads/AddIds.h"
#include "core/ServiceCalls.h"
#include "platform/net/OpenUrl.h"
#include "platform/services/ads/AdMobPlugin.h"

#include <cctype>
#include <gmock/gmock.h>

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

// Puts stored flags and ad fills in place, starts the simulated networks, makes a request through
// the facade or one network's script, and compares the recorded calls with the expected ones.
// Table rows drive the interstitial, rewarded and top-banner chains; the plain tests cover
// reloads, timing, hidden banners and store links. In the tables the flags and fills go in before
// startNetworks(), because the request follows at once and has to find its ad loaded already.
// Format keys use a dot, as in "admob.interstitial", while recorded calls use a space, as in
// "admob interstitial".
struct ChainCase {
    const char* name;
    std::map<std::string, int> flags;
    std::vector<const char*> ready; // formats that have an ad loaded
    std::vector<std::string> shown; // what the request shows, in order
};

// GoogleTest finds this operator through the namespace of ChainCase and prints the row's name when
// a case fails; without it the message would hold a dump of raw bytes.
std::ostream& operator<<(std::ostream& os, const ChainCase& c) {
    return os << c.name;
}

// Rows that use this list make every format named here available, so the flags and the order of
// the chain alone decide what is shown. The strings are keys of the simulator's fills map and must
// match it exactly.
const std::vector<const char*> kEverything = {
    "admob.interstitial",  "audience.interstitial", "audience.rewarded", "ironsource.interstitial",
    "ironsource.rewarded", "applovin.interstitial", "applovin.rewarded"};
// "POP" is left out here and counts as 0, the state before the menu was left, in which the other
// networks may not stand in for Audience Network.
const std::map<std::string, int> kPlay{{"Show_Ads", 1}};
const std::map<std::string, int> kPlayLeftMenu{{"Show_Ads", 1}, {"POP", 1}};

} // namespace

// GoogleTest builds a new fixture object for each row, so a row starts from its own SetUp and not
// from what an earlier row left in the members.
class InterstitialChain : public qmtest::AdsFixture,
                          public ::testing::WithParamInterface<ChainCase> {};

// The comparison covers the whole list of shown ads, so a second ad shown by the same request
// fails the row just as a wrong one does, and an empty expectation means that nothing may be
// shown.
TEST_P(InterstitialChain, ShowsTheFirstReadyAdItsFlagsAllow) {
    const auto& c = GetParam();
    flags(c.flags);
    for (const char* f : c.ready)
        net().config().fills[f] = {true, 0, ""};
    startNetworks();
    AddsCalling::Show_Ads();
    EXPECT_THAT(shown(), ElementsAreArray(c.shown));
}

// Read in order, the "POP" 1 rows pin the fallback order by taking away the ads that ranked
// higher. With ironsource.rewarded, ironsource.interstitial and applovin.rewarded ready, the
// ironSource rewarded ad wins; without it the ironSource interstitial wins over both AppLovin
// formats. A row that tests one step must therefore leave out the formats of the steps before it.
INSTANTIATE_TEST_SUITE_P(
    Rows, InterstitialChain,
    ::testing::Values(
        ChainCase{
            "suppressed by adspur", {{"adspur", 1}, {"Show_Ads", 1}, {"POP", 1}}, kEverything, {}},
        ChainCase{"Amazon mode shows AdMob",
                  {{"AmazonAds", 1}, {"Show_Ads", 1}},
                  kEverything,
                  {"admob interstitial"}},
        ChainCase{"Amazon mode has no fallback",
                  {{"AmazonAds", 1}, {"Show_Ads", 1}, {"POP", 1}},
                  {"audience.interstitial", "ironsource.interstitial", "applovin.interstitial"},
                  {}},
        ChainCase{"before the menu was left: Audience Network only",
                  kPlay,
                  kEverything,
                  {"audience interstitial"}},
        ChainCase{"before the menu was left, Audience Network not ready: nothing",
                  kPlay,
                  {"admob.interstitial", "ironsource.interstitial", "applovin.interstitial"},
                  {}},
        ChainCase{"after the menu: AdMob second",
                  kPlayLeftMenu,
                  {"admob.interstitial", "ironsource.rewarded", "applovin.interstitial"},
                  {"admob interstitial"}},
        ChainCase{"then ironSource rewarded",
                  kPlayLeftMenu,
                  {"ironsource.rewarded", "ironsource.interstitial", "applovin.rewarded"},
                  {"ironsource rewarded"}},
        ChainCase{"then ironSource interstitial",
                  kPlayLeftMenu,
                  {"ironsource.interstitial", "applovin.rewarded", "applovin.interstitial"},
                  {"ironsource interstitial"}},
        ChainCase{"then AppLovin rewarded",
                  kPlayLeftMenu,
                  {"applovin.rewarded", "applovin.interstitial"},
                  {"applovin rewarded"}},
        ChainCase{"then AppLovin preloaded",
                  kPlayLeftMenu,
                  {"applovin.interstitial"},
                  {"applovin interstitial"}},
        ChainCase{"no network ready", kPlayLeftMenu, {}, {}},
        ChainCase{
            "Show_Ads 2 blocks Google Play mode", {{"Show_Ads", 2}, {"POP", 1}}, kEverything, {}},
        ChainCase{"Show_Ads 2 does not block Amazon mode",
                  {{"Show_Ads", 2}, {"AmazonAds", 1}},
                  kEverything,
                  {"admob interstitial"}},
        ChainCase{"Show_Ads 0 allows", {{"Show_Ads", 0}}, kEverything, {"audience interstitial"}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name and needs
        // the names to be unique. "Show_Ads 0 allows" becomes "Show_Ads_0_allows", so two rows
        // that differ just in punctuation would collide. The cast matters because isalnum is
        // undefined for a negative char.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

class RewardedChain : public qmtest::AdsFixture, public ::testing::WithParamInterface<ChainCase> {};

// Same steps as the interstitial table, but the request is Show_Rewarded_Ads, which still shows an
// ad with "adspur" at 1, where Show_Ads shows none.
TEST_P(RewardedChain, ShowsTheFirstReadyAdAndIgnoresAdspur) {
    const auto& c = GetParam();
    flags(c.flags);
    for (const char* f : c.ready)
        net().config().fills[f] = {true, 0, ""};
    startNetworks();
    AddsCalling::Show_Rewarded_Ads();
    EXPECT_THAT(shown(), ElementsAreArray(c.shown));
}

// The last two rows are a pair: with "POP" unset a ready AdMob interstitial is not used, while
// with "POP" 1 the request goes on into the interstitial chain and shows the ironSource
// interstitial.
INSTANTIATE_TEST_SUITE_P(
    Rows, RewardedChain,
    ::testing::Values(
        ChainCase{"adspur is not consulted", {{"adspur", 1}}, kEverything, {"audience rewarded"}},
        ChainCase{"Amazon mode shows an AdMob interstitial",
                  {{"AmazonAds", 1}},
                  kEverything,
                  {"admob interstitial"}},
        ChainCase{"before the menu was left and not ready: nothing",
                  {},
                  {"admob.interstitial", "applovin.rewarded"},
                  {}},
        ChainCase{"after the menu: the interstitial chain",
                  {{"POP", 1}},
                  {"ironsource.interstitial"},
                  {"ironsource interstitial"}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

class Chains : public qmtest::AdsFixture {};

// Two requests with nothing ready differ in "POP". At 0 the request ends without a reload; at 1 it
// falls back, which loads Audience Network once and leaves a delayed "Load" pending on
// AdmobScript.
TEST_F(Chains, TheAudienceNetworkLoadsItsNextAdOnlyWhenItShowedOrFellBack) {
    flags(kPlay);
    startNetworks();
    AddsCalling::Show_Ads(); // nothing ready, "POP" 0
    EXPECT_EQ(count("audience interstitial load"), 0) << "no reload without a show or fallback";
    flags({{"POP", 1}});
    AddsCalling::Show_Ads();
    EXPECT_EQ(count("audience interstitial load"), 1);
    EXPECT_TRUE(AdmobScript::instance->IsInvoking("Load")) << "an ironSource load in 2 s";
}

// Calls the AdMob script directly, without the facade, to show that the script itself also checks
// "POP": at 0 it neither shows an ad nor leaves a delayed load behind.
TEST_F(Chains, TheAdMobChainWithoutAnAdBeforeTheMenuWasLeftSchedulesNothing) {
    startNetworks();
    AdmobScript::instance->showInterstitial();
    EXPECT_FALSE(AdmobScript::instance->IsInvoking("Load"));
    EXPECT_TRUE(shown().empty());
}

// The delay is counted in frames: at 60 frames a second, 119 frames are just short of 2 s and 121
// just past it, so the load count must go from 0 to 2 between the two checks. A change of the
// fixture's frame time would break these numbers.
TEST_F(Chains, AnIronSourceShowLoadsTheNextInterstitialTwoSecondsLater) {
    flags(kPlayLeftMenu);
    fill({"ironsource.interstitial"});
    startNetworks();
    AdmobScript::instance->showInterstitial();
    ASSERT_EQ(shown(), std::vector<std::string>{"ironsource interstitial"});
    // Drops the calls made so far, startup and show included, so that the counts below see nothing
    // but the delayed loads.
    net().clearCalls();
    frames(119);
    EXPECT_EQ(count("ironsource interstitial load"), 0);
    frames(2);
    EXPECT_EQ(count("ironsource interstitial load"), 2) << "the chain's load and the show's";
}

TEST_F(Chains, AnAdMobShowRequestsTheNextInterstitialForTheModesUnit) {
    // The unit ids are read from AddIds when the expected string is built below, so they have to
    // be loaded by then.
    AddIds::EnsureLoaded();
    flags({{"AmazonAds", 1}});
    fill({"admob.interstitial"});
    startNetworks();
    AddsCalling::Amazon_Show_Ads();
    EXPECT_EQ(count("admob interstitial create unit=" + AddIds::AdmobInterstitialId_Amazon), 1);
}

// Game code reaches ads through the functions in serviceHooks(). Calling them here shows that they
// are wired to the facade: the interstitial hook runs the chain, and the rating hook opens the
// store page.
TEST_F(Chains, TheGameSeamsReachTheFacade) {
    flags(kPlay);
    fill({"audience.interstitial"});
    startNetworks();
    AS::serviceHooks().showInterstitial();
    EXPECT_THAT(shown(), ElementsAreArray({"audience interstitial"}));
    AS::serviceHooks().showRating();
    EXPECT_THAT(engine->service<platform::UrlOpener>().opened().back(),
                HasSubstr("https://play.google.com/store/apps/details?id=com.vestrel.quillmoor"));
}

// ----- banners: chain C and the banner family -----

struct TopBannerCase {
    const char* name;
    // Stored as the "banner" flag before the request; it selects the size of the AdMob banner.
    int style;
    float width, height, dpi; // the screen
    std::string admobSize;    // the AdMob fallback's size after an Audience Network failure
};

class TopBannerChain : public qmtest::AdsFixture,
                       public ::testing::WithParamInterface<TopBannerCase> {};

// No fill is given for the Audience Network banner, so its one attempt fails and the AdMob banner
// takes its place. The whole create record is matched, which ties unit, size and position
// together, and "PAK" must end at 1.
TEST_P(TopBannerChain, FallsBackToTheAdMobTopCentreBannerOfTheStyle) {
    const auto& c = GetParam();
    screen(c.width, c.height, c.dpi);
    flags({{"banner", c.style}});
    fill({"admob.banner"});
    startNetworks();
    AddsCalling::Top_Banner();
    frames(2); // the Audience Network banner fails, AdMob loads
    EXPECT_EQ(count("audience banner create"), 1);
    EXPECT_EQ(count("admob banner create unit=" + AddIds::AdmobBannerId + " size=" + c.admobSize +
                    " position=top"),
              1);
    EXPECT_EQ(flag("PAK"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TopBannerChain,
    ::testing::Values(TopBannerCase{"style1_phone", 1, 1280, 720, 320, "smart"},
                      TopBannerCase{"style2_phone", 2, 1280, 720, 320, "320x50"},
                      TopBannerCase{"style2_tablet", 2, 1280, 800, 160, "468x90"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Chains, ATopBannerIsSuppressedByAdspur) {
    flags({{"adspur", 1}, {"banner", 2}});
    startNetworks();
    AddsCalling::Top_Banner();
    frames(2);
    // This text is part of both "audience banner create" and "admob banner create", so a count of
    // zero rules out the first attempt as well as the fallback.
    EXPECT_EQ(count("banner create"), 0);
}

// BannerBR hides the view that BannerBC made, and Hidee hides the one from BannerBR. BannerTR then
// finds its predecessor already hidden, so no third hide may appear before its create.
TEST_F(Chains, TwoBannerOperationsHideTheFirstViewAndAHiddenOneIsNotHiddenAgain) {
    fill({"admob.banner"});
    startNetworks();
    AdmobScript::BannerBC();
    AdmobScript::BannerBR();
    AdmobScript::Hidee();
    AdmobScript::BannerTR();
    // Reduces the records to creates and hides, cutting unit and size but keeping the position. A
    // create for the bottom becomes "admob banner create position=bottom"; a hide has no position
    // and gets no suffix.
    std::vector<std::string> sequence;
    for (const auto& c : net().calls())
        if (c.find("create") != std::string::npos || c.find(" hide") != std::string::npos)
            sequence.push_back(c.substr(0, c.find(" unit")) +
                               (c.find("position=") != std::string::npos
                                    ? " " + c.substr(c.find("position="))
                                    : ""));
    EXPECT_THAT(sequence,
                ElementsAreArray({"admob banner create position=bottom", "admob banner hide",
                                  "admob banner create position=bottom-right", "admob banner hide",
                                  "admob banner create position=top-right"}));
}

// The height of 1000 divided by 9 is 111.1, cut to y=111; x is a fixed 5.
TEST_F(Chains, TheBottomLeftRectangleSitsANinthDownTheScreen) {
    screen(1600, 1000, 320);
    startNetworks();
    AdmobScript::BannerBL();
    EXPECT_EQ(count("size=300x250 x=5 y=111"), 1);
}

// Remove_Banner is called twice with the plugin banner up. In Google Play mode it sets "banner" to
// 0 and leaves that banner in place; once "AmazonAds" is 1 the same call removes it.
TEST_F(Chains, RemovingBannersLeavesThePluginBannerInGooglePlayMode) {
    fill({"admobPlugin.banner"});
    flags({{"POP", 1}, {"banner", 2}});
    startNetworks();
    AddIds::EnsureLoaded();
    // Assigned after EnsureLoaded(), so that loading the ids cannot overwrite it, and before
    // Pannels_Banner(), which uses it.
    AddIds::AdmobNativeBannerId = AddIds::AdmobInterstitialId; // a unit: the shipped one is empty
    AddsCalling::Pannels_Banner();
    frames(2);
    ASSERT_NE(platform::admobplugin::Admob::Instance().bannerRect("defaultBanner"), nullptr);
    AddsCalling::Remove_Banner();
    EXPECT_NE(platform::admobplugin::Admob::Instance().bannerRect("defaultBanner"), nullptr);
    EXPECT_EQ(flag("banner"), 0);
    flags({{"AmazonAds", 1}});
    AddsCalling::Remove_Banner();
    EXPECT_EQ(platform::admobplugin::Admob::Instance().bannerRect("defaultBanner"), nullptr);
}

// ----- store links -----

struct LinkCase {
    // The values stored as "AmazonAds" and "IsFamily" for the case.
    int amazon, family;
    const char* opened; // the start of the address opened; empty: none
};

// In Google Play mode "IsFamily" decides: 0 opens the developer page, 1 the rating page, and 2
// opens nothing. In Amazon mode with "IsFamily" 0 the link uses the amzn scheme.
TEST_F(Chains, MoreGamesOpensTheDeveloperPageOrTheRatingPage) {
    AddIds::EnsureLoaded();
    const LinkCase cases[] = {
        {0, 0, "https://play.google.com/store/apps/dev?id="},
        {0, 1, "https://play.google.com/store/apps/details?id=com.vestrel.quillmoor"},
        {0, 2, ""},
        {1, 0, "amzn://apps/android?p=com.vestrel.quillmoor"},
    };
    auto& opener = engine->service<platform::UrlOpener>();
    for (const auto& c : cases) {
        flags({{"AmazonAds", c.amazon}, {"IsFamily", c.family}});
        // The opener keeps its list across the cases, so each case compares the size before and
        // after the call and does not expect a fixed total.
        const auto before = opener.opened().size();
        AddsCalling::More_Games();
        if (*c.opened == 0) {
            EXPECT_EQ(opener.opened().size(), before) << c.amazon << c.family;
        } else {
            // Has to be an ASSERT: if nothing was opened, back() would read an older entry or an
            // empty list.
            ASSERT_EQ(opener.opened().size(), before + 1) << c.amazon << c.family;
            EXPECT_THAT(opener.opened().back(), ::testing::StartsWith(c.opened));
        }
    }
    EXPECT_EQ(AddsCalling::amazonStoreLink("a.b"), "amzn://apps/android?p=a.b");
}
