// Device types, the adapted Audience Network banner placement, the Audience Network wrappers,
// the ironSource banner failure, and the in-house promotion controllers.

#include "AdsFixture.h"
#include "ads/AdmobNative.h"
#include "ads/DeviceTypeChecker.h"
#include "ads/InhouseBanner.h"
#include "ads/MainMenuIH.h"
#include "platform/services/ads/AdMobPlugin.h"
#include "platform/ui/Canvas.h"

#include <gmock/gmock.h>

using platform::GameObject;
using platform::Rect;

// ----- phone or tablet -----

TEST(DeviceTypes, IntegerAspectAndDiagonalDecide) {
    struct Case {
        int w, h;
        float dpi;
        ENUM_Device_Type type;
        const char* why;
    };
    // Both are densities, not lengths: the diagonal of 1280 x 720 is about 1468.6 pixels, so 7
    // inches takes about 209.8 dpi and 6 inches about 244.8.
    const float sevenInch = std::sqrt(1280.f * 1280 + 720.f * 720) / 7;
    const float sixInch = std::sqrt(1280.f * 1280 + 720.f * 720) / 6;
    // Dividing as integers gives 1280 / 720 = 1 and 2000 / 1000 = 2. The 2:1 screen at 100 dpi
    // measures some 22.4 inches and is still a phone, so the aspect outranks the size.
    const Case cases[] = {
        {1280, 720, sevenInch * 1.001f, ENUM_Device_Type::Tablet,
         "16:9 is aspect 1: 7 in is a tablet"},
        {1280, 720, sixInch, ENUM_Device_Type::Phone, "6 in is a phone"},
        {720, 1280, sevenInch * 1.001f, ENUM_Device_Type::Tablet, "portrait alike"},
        {2000, 1000, 100, ENUM_Device_Type::Phone, "2:1 is a phone at any size"},
        {1280, 800, 160, ENUM_Device_Type::Tablet, "an 8 x 5 in tablet"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceTypeChecker::typeOf(c.w, c.h, c.dpi), c.type) << c.why;
    // 1280 / 160 is 8 inches and 800 / 160 is 5, so the diagonal is the root of 89, about 9.43
    // inches.
    EXPECT_FLOAT_EQ(DeviceTypeChecker::diagonalOf(1280, 800, 160), std::sqrt(8.f * 8 + 5 * 5));
    // A higher density makes the same pixels smaller, so the factor 1.0001 lands just below 6.5
    // inches and 0.9999 just above; the limit is about 225.9 dpi.
    const float atLimit = std::sqrt(1280.f * 1280 + 720.f * 720) / 6.5f;
    EXPECT_EQ(DeviceTypeChecker::typeOf(1280, 720, atLimit * 1.0001f), ENUM_Device_Type::Phone)
        << "just under 6.5 in is a phone";
    EXPECT_EQ(DeviceTypeChecker::typeOf(1280, 720, atLimit * 0.9999f), ENUM_Device_Type::Tablet)
        << "just over is a tablet";
}

// ----- the adapted Audience Network banner -----

TEST(AdViewPlacement, FullWidthInStyleOneHalfWidthCentredOtherwise) {
    struct Case {
        const char* what;
        AdPosition position;
        int style;
        ENUM_Device_Type device;
        Rect expected; // on a 1280 x 640 screen
    };
    using D = ENUM_Device_Type;
    // Half of 1280 is 640, and centring leaves (1280 - 640) / 2 = 320 at the left. At the bottom,
    // y is 640 - 50 = 590. The rows expect a height of 40 only for style 1 on a phone.
    const Case cases[] = {
        {"style 2 phone: half width, centred, 50 high",
         AdPosition::TOP,
         2,
         D::Phone,
         {320, 0, 640, 50}},
        {"style 1 phone: full width, 40 high", AdPosition::TOP, 1, D::Phone, {0, 0, 1280, 40}},
        {"style 1 tablet: 50 high", AdPosition::TOP, 1, D::Tablet, {0, 0, 1280, 50}},
        {"style 0 tablet", AdPosition::TOP, 0, D::Tablet, {320, 0, 640, 50}},
        {"bottom: H - 50", AdPosition::BOTTOM, 2, D::Phone, {320, 590, 640, 50}},
        {"custom: y 0 and a warning", AdPosition::CUSTOM, 1, D::Phone, {0, 0, 1280, 40}},
    };
    for (const auto& c : cases) {
        // The height comes first because the placement takes it: at the bottom it decides y.
        const float h = adview::height(AdSize::BANNER_HEIGHT_50, c.style, c.device);
        const Rect r = adview::at(c.position, 1280, 640, h, c.style);
        EXPECT_EQ((std::array{r.x, r.y, r.width, r.height}),
                  (std::array{c.expected.x, c.expected.y, c.expected.width, c.expected.height}))
            << c.what;
    }
    EXPECT_EQ(adview::height(AdSize::BANNER_HEIGHT_90, 1, D::Phone), 90);
    EXPECT_EQ(adview::height(AdSize::RECTANGLE_HEIGHT_250, 2, D::Tablet), 250);
    // The width passed is 1000, so style 2 takes 500 of it and starts at (1000 - 500) / 2 = 250;
    // style 1 keeps the x of 77.
    const Rect given = adview::atXY(77, 10, 1000, 50, 2);
    EXPECT_EQ(given.x, 250) << "the given x gives way to the centred half width";
    EXPECT_EQ(adview::atXY(77, 10, 1000, 50, 1).x, 77);
}

class AudienceWrappers : public qmtest::AdsFixture {};

// At 320 dpi the diagonal is about 4.6 inches, so style 1 makes the banner 1280 x 40, and at the
// bottom it starts at 720 - 40 = 680.
TEST_F(AudienceWrappers, TheTopBannerShowsWhereTheStyleSaysOnThisScreen) {
    screen(1280, 720, 320); // a phone
    flags({{"banner", 1}});
    fill({"audience.banner"});
    startNetworks();
    AdViewTest::instance->ShowBannerTop();
    frames(2);
    // shownRect is null while no banner is up, hence the ASSERT before r is read.
    const Rect* r = AdViewTest::instance->adView->shownRect();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ((std::array{r->x, r->y, r->width, r->height}), (std::array{0.f, 0.f, 1280.f, 40.f}));
    AdViewTest::instance->ChangePosition(); // TOP -> BOTTOM
    EXPECT_EQ(AdViewTest::instance->adView->shownRect()->y, 680);
    EXPECT_EQ(AdViewTest::instance->currentAdViewPosition, AdPosition::BOTTOM);
    AdViewTest::instance->ChangePosition(); // -> CUSTOM at y 100
    EXPECT_EQ(AdViewTest::instance->adView->shownRect()->y, 100);
}

// The calls are cleared once the banner is up, so what is counted afterwards is a show the wrapper
// made by itself: none in two quiet frames, one in the frame after the orientation string changes.
TEST_F(AudienceWrappers, TurningTheDeviceReappliesThePosition) {
    flags({{"banner", 2}});
    fill({"audience.banner"});
    startNetworks();
    AdViewTest::instance->ShowBannerTop();
    frames(2);
    net().clearCalls();
    frames(2);
    EXPECT_EQ(count("audience banner show"), 0) << "same orientation: nothing";
    net().config().orientation = "Portrait";
    frames(1);
    EXPECT_EQ(count("audience banner show"), 1);
}

// The fill comes with a delay of 5, so the interstitial is still loading after the three frames of
// startNetworks. That helper clears the calls when done, so a load counted here would be a second
// one.
TEST_F(AudienceWrappers, AShowBeforeTheFirstLoadWithoutTheMenuLeftDoesNothing) {
    net().config().fills["audience.interstitial"] = {true, 5, ""};
    startNetworks();
    InterstitialAdTest::instance->ShowInterstitial();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(count("audience interstitial load"), 0) << "no reload started";
    EXPECT_FALSE(AdmobScript::instance->IsInvoking("Load"));
}

// ironSource has no fill in this fixture, so each loadBanner fails. The strip is switched off by
// hand first, which leaves the failure handler as what turns it on; the same failure is played
// before and after POP is set.
TEST_F(AudienceWrappers, TheIronSourceBannerFailureReachesTheInHouseBannerAfterTheMenu) {
    GameObject* ban = platform::InstantiatePrefab("Ban");
    ASSERT_NE(ban, nullptr);
    startNetworks();
    GameObject& strip = ban->transform().getChild(0)->gameObject();
    int told = 0;
    AdViewTest::BannerAdLoadFailed.push_back([&](const std::string&) { ++told; });
    strip.SetActive(false);
    platform::ironsource::loadBanner(platform::ironsource::BannerSize::BANNER,
                                     platform::ironsource::BannerPosition::TOP);
    frames(2);
    EXPECT_FALSE(strip.activeSelf()) << "before the menu was left: dropped";
    EXPECT_EQ(told, 0);
    flags({{"POP", 1}});
    platform::ironsource::loadBanner(platform::ironsource::BannerSize::BANNER,
                                     platform::ironsource::BannerPosition::TOP);
    frames(2);
    EXPECT_TRUE(strip.activeSelf());
    EXPECT_EQ(told, 1);
}

TEST_F(AudienceWrappers, HideeTakesEveryBannerDown) {
    GameObject* ban = platform::InstantiatePrefab("Ban");
    fill({"audience.banner", "admob.banner", "ironsource.banner"});
    startNetworks();
    AdViewTest::instance->ShowBannerTop();
    AdmobScript::BannerBC();
    platform::ironsource::loadBanner(platform::ironsource::BannerSize::BANNER,
                                     platform::ironsource::BannerPosition::TOP);
    platform::ironsource::displayBanner();
    frames(2);
    AdViewTest::Hidee();
    // Each network shows its banner as gone in its own way: ironSource has no banner record, the
    // AdMob view exists but is not visible, and the Audience Network view has no rectangle. The
    // in-house strip is merely switched off.
    EXPECT_EQ(net().banner("ironsource"), nullptr);
    EXPECT_FALSE(AdmobScript::bannerView->visible());
    EXPECT_EQ(AdViewTest::instance->adView->shownRect(), nullptr);
    EXPECT_FALSE(ban->transform().getChild(0)->gameObject().activeSelf());
    EXPECT_EQ(flag("PAK"), 0);
}

// ----- in-house promotion -----

class Inhouse : public qmtest::AdsFixture {
protected:
    // Looks the banner up by the name its prefab copy carries, so it gives null once the copy is
    // gone and finds a new copy as well.
    GameObject* ban() { return platform::findGameObject("Ban(Clone)"); }
    // Builds the object named 2 with three switched-off children, so that a child found on was
    // turned on by the code under test. Call it before the controller starts.
    GameObject& slots() {
        auto& two = object("2");
        for (int i = 0; i < 3; ++i) {
            auto& slot = object("Slot" + std::to_string(i));
            slot.transform().setParent(&two.transform(), false);
            slot.SetActive(false);
        }
        return two;
    }
    bool slot(GameObject& two, int i) {
        return two.transform().getChild(i)->gameObject().activeSelf();
    }
};

TEST_F(Inhouse, TheBannerLayoutFollowsTheStyleOnItsFirstFrame) {
    struct Case {
        int style;
        float w, h, dpi;
        int children;
        float scaleY; // of the remaining child 0; 0: child 0 is the former child 1
    };
    // Style 2 drops child 0, so Promo moves up into its place; styles 1 and 0 drop child 1 and
    // squash child 0 to 0.45 on the phone screen. 1280 x 800 at 160 dpi is a tablet, about 9.4
    // inches, and gets 0.75.
    const Case cases[] = {{2, 1280, 720, 320, 1, 0},
                          {1, 1280, 720, 320, 1, 0.45f},
                          {0, 1280, 720, 320, 1, 0.45f},
                          {1, 1280, 800, 160, 1, 0.75f}};
    for (const auto& c : cases) {
        screen(c.w, c.h, c.dpi);
        flags({{"banner", c.style}});
        GameObject* b = platform::InstantiatePrefab("Ban");
        frames(2);
        ASSERT_EQ(b->transform().childCount(), c.children) << c.style;
        const auto& first = b->transform().getChild(0)->gameObject();
        if (c.scaleY == 0)
            EXPECT_EQ(first.name(), "Promo");
        else
            EXPECT_FLOAT_EQ(b->transform().getChild(0)->localScale().y, c.scaleY) << c.style;
        EXPECT_EQ(flag("update"), 1);
        platform::DestroyImmediate(b);
    }
}

TEST_F(Inhouse, TheBannerIsRebuiltEveryMinuteOnlyWhileANetworkBannerIsDue) {
    struct Case {
        std::map<std::string, int> flags;
        bool rebuilt;
    };
    // The first row meets every condition: POP 1, a style other than 0 and no adspur. Each later
    // row breaks one of them.
    const Case cases[] = {{{{"POP", 1}, {"banner", 2}}, true},
                          {{{"POP", 1}, {"banner", 0}}, false},
                          {{{"POP", 0}, {"banner", 2}}, false},
                          {{{"POP", 1}, {"banner", 1}, {"adspur", 1}}, false}};
    for (const auto& c : cases) {
        // Settings outlive a round, so adspur goes back to 0 before the row's own flags.
        flags({{"adspur", 0}});
        flags(c.flags);
        GameObject* b = platform::InstantiatePrefab("Ban");
        frames(1);
        EXPECT_EQ(b->getComponent<DOYU>()->IsInvoking("Timer"), c.rebuilt);
        platform::DestroyImmediate(b);
    }
}

TEST_F(Inhouse, StyleZeroShowsNoNetworkBanner) {
    flags({{"banner", 0}, {"POP", 1}});
    // All three formats would fill, so the missing banners come from the style and not from a
    // failed load.
    fill({"audience.banner", "admob.banner", "admobPlugin.banner"});
    startNetworks();
    MainMenuIH::banners();
    flags({{"AmazonAds", 1}});
    MainMenuIH::banners();
    EXPECT_EQ(count("create"), 0);
    EXPECT_EQ(count("admobPlugin banner show"), 0);
}

TEST_F(Inhouse, AmazonModeAsksThePluginForTheTopBanner) {
    flags({{"banner", 2}, {"AmazonAds", 1}});
    startNetworks();
    MainMenuIH::banners();
    // count looks for a part of the call text, so the size keeps the two styles apart in the
    // uncleared list.
    EXPECT_EQ(count("admobPlugin banner show name=defaultBanner unit= size=400x70"), 1);
    flags({{"banner", 1}});
    MainMenuIH::banners();
    EXPECT_EQ(count("admobPlugin banner show name=defaultBanner unit= size=smart"), 1);
}

TEST_F(Inhouse, AFailedPluginBannerInAmazonModeBringsTheInHouseBanner) {
    flags({{"banner", 2}, {"AmazonAds", 1}});
    GameObject* b = platform::InstantiatePrefab("Ban");
    object("Native").addComponent<AdmobNative>();
    startNetworks();
    // startNetworks has run three frames, so the layout has already dropped the first child for
    // style 2 and child 0 is now the former child 1. It is switched off to show that the failure
    // turns it on.
    b->transform().getChild(0)->gameObject().SetActive(false);
    MainMenuIH::banners(); // the plugin's banner fails to load
    frames(2);
    EXPECT_EQ(count("admobPlugin banner remove name=defaultBanner"), 1);
    EXPECT_TRUE(b->transform().getChild(0)->gameObject().activeSelf());
    EXPECT_TRUE(log.contains("handler onAdmobBannerEvent---onAdFailedToLoad   defaultBanner"));
}

TEST_F(Inhouse, TheMainMenuPutsUpItsPromotionAndLeavingItMarksPOP) {
    auto& two = slots();
    // Inactive while it is put together, so the component starts at SetActive with the slots in
    // place.
    auto& menu = object("Menu", true);
    menu.addComponent<MainMenuIH>();
    menu.SetActive(true);
    frames(1);
    for (const char* name : {"Inhouse_Ads(Clone)", "Big(Clone)", "Ban(Clone)"})
        EXPECT_NE(platform::findGameObject(name), nullptr) << name;
    EXPECT_EQ(platform::findGameObject("AdC(Clone)"), nullptr) << "Amazon mode only";
    EXPECT_TRUE(slot(two, 0) && slot(two, 1) && slot(two, 2));
    menu.SetActive(false);
    EXPECT_EQ(flag("POP"), 1);
    EXPECT_FALSE(slot(two, 0) || slot(two, 1) || slot(two, 2));
    GameObject* big = platform::findGameObject("Big(Clone)");
    EXPECT_TRUE(big->transform().getChild(0)->getChild(0)->getChild(0)->gameObject().activeSelf());
}

// Family mode leaves out Big and the slots but still brings the banner; AdC appears because of
// Amazon mode.
TEST_F(Inhouse, TheFamilyMenuHasNoPromotion) {
    flags({{"IsFamily", 1}, {"AmazonAds", 1}});
    auto& two = slots();
    object("Menu").addComponent<MainMenuIH>();
    frames(1);
    EXPECT_EQ(platform::findGameObject("Big(Clone)"), nullptr);
    EXPECT_NE(platform::findGameObject("Ban(Clone)"), nullptr);
    EXPECT_NE(platform::findGameObject("AdC(Clone)"), nullptr);
    EXPECT_FALSE(slot(two, 0));
}

TEST_F(Inhouse, APanelShowsTheSecondElementInFrontAndPutsItBack) {
    flags({{"POP", 1}, {"banner", 0}});
    auto& two = slots();
    GameObject* b = platform::InstantiatePrefab("Ban");
    frames(1);
    auto& panel = object("Panel", true);
    panel.addComponent<NativeAdsController>();
    panel.SetActive(true);
    // No frame runs between the switch and the checks: raising the canvas to 2 happens on
    // activation, and going back to -10 on deactivation.
    EXPECT_EQ(b->getComponent<platform::Canvas>()->sortingOrder, 2);
    EXPECT_TRUE(slot(two, 0) && slot(two, 1));
    EXPECT_FALSE(slot(two, 2)) << "style 0 uses slots 0 and 1";
    panel.SetActive(false);
    EXPECT_EQ(b->getComponent<platform::Canvas>()->sortingOrder, -10);
    EXPECT_FALSE(slot(two, 0) || slot(two, 1));
}

TEST_F(Inhouse, APanelInFamilyModeShowsThePanelBannerAndRemovesIt) {
    flags({{"POP", 1}, {"IsFamily", 1}});
    auto& panel = object("Panel");
    panel.addComponent<NativeAdsController>();
    EXPECT_EQ(count("admobPlugin banner show name=defaultBanner unit= size=290x240 position=3"), 1);
    panel.SetActive(false);
    EXPECT_EQ(count("admobPlugin banner remove name=defaultBanner"), 1);
}

TEST_F(Inhouse, TheFirstPanelOfARunHidesBehindTheBannerForASecond) {
    flags({{"disapleit", 0}});
    GameObject* b = platform::InstantiatePrefab("Ban");
    frames(1);
    auto& top = object("Top");
    auto& mid = object("Mid");
    auto& low = object("Low");
    auto& holder = object("Holder", true);
    mid.transform().setParent(&top.transform(), false);
    low.transform().setParent(&mid.transform(), false);
    // Holder is parented while inactive so that its component starts with all three ancestors
    // above it; the one switched off is Top, not its direct parent.
    holder.transform().setParent(&low.transform(), false);
    holder.addComponent<disapleit>();
    holder.SetActive(true);
    frames(1);
    EXPECT_EQ(b->getComponent<platform::Canvas>()->sortingOrder, -10);
    EXPECT_EQ(flag("disapleit"), 1);
    frames(60);
    EXPECT_EQ(b->getComponent<platform::Canvas>()->sortingOrder, 2);
    EXPECT_FALSE(top.activeSelf()) << "three levels up";
    auto& again = object("Again");
    again.addComponent<disapleit>();
    frames(1);
    EXPECT_FALSE(again.getComponent<disapleit>()->IsInvoking("disable")) << "once a run";
}

TEST_F(Inhouse, TheSecondElementShowsOnceARunInStyleZero) {
    flags({{"banner", 0}, {"refresh", 0}});
    auto& b = object("Ban(Clone)"); // without its layout controller, which drops child 1 in style 0
    for (const char* name : {"Strip", "Promo"}) {
        auto& c = object(name);
        c.transform().setParent(&b.transform(), false);
        c.SetActive(false);
    }
    object("Esc").addComponent<GoAwayAtEscapeKey>();
    frames(2);
    GameObject& promo = b.transform().getChild(1)->gameObject();
    EXPECT_TRUE(promo.activeSelf());
    EXPECT_EQ(flag("refresh"), 1);
    // Switched off by hand, so a repeat would show; refresh at 1 holds it back.
    promo.SetActive(false);
    frames(2);
    EXPECT_FALSE(promo.activeSelf()) << "refresh is set: not again this run";
}

TEST_F(Inhouse, AHideBannerSceneRemovesTheInHouseBannerAndLeavesAFreshOne) {
    GameObject* old = platform::InstantiatePrefab("Ban");
    frames(1);
    auto& holder = object("Hide");
    holder.addComponent<HideBanner>();
    frames(2);
    EXPECT_EQ(ban(), nullptr);
    holder.SetActive(false);
    frames(1);
    ASSERT_NE(ban(), nullptr);
    // old is only compared as an address, since its object is gone by now.
    EXPECT_NE(ban(), old);
}

TEST_F(Inhouse, ANeutralBuildTurnsFamilyModeOnAfterFiveSeconds) {
    flags({{"banner", 2}});
    for (const char* p : {"Ban", "Big", "Inhouse_Ads"})
        platform::InstantiatePrefab(p);
    object("Neutral").addComponent<NutralBuild>();
    // Five seconds are 300 frames: at 290 the banner must still be there, at 310 it must be gone.
    frames(290);
    EXPECT_NE(ban(), nullptr);
    frames(20);
    for (const char* name : {"Ban(Clone)", "Big(Clone)", "Inhouse_Ads(Clone)"})
        EXPECT_EQ(platform::findGameObject(name), nullptr) << name;
    EXPECT_EQ(flag("banner"), 0);
    EXPECT_EQ(flag("IsFamily"), 1);
    // MGRU at 1 also keeps PopupView from showing the rate prompt by itself.
    EXPECT_EQ(flag("MGRU"), 1);
}

TEST_F(Inhouse, ThePromotionElementGoesInFamilyModeAndShowsItsThirdChild) {
    for (int family : {0, 1}) {
        flags({{"IsFamily", family}});
        auto& one = object("1");
        for (int i = 0; i < 3; ++i) {
            auto& c = object("c" + std::to_string(i));
            c.transform().setParent(&one.transform(), false);
            c.SetActive(false);
        }
        one.addComponent<DOYU1>();
        frames(2);
        EXPECT_EQ(platform::findGameObject("1") != nullptr, family == 0) << family;
        // In family mode the object has been destroyed and one must not be touched. Otherwise it
        // is destroyed here, or the next round's lookup of the name 1 would find it.
        if (family == 0) {
            EXPECT_TRUE(one.transform().getChild(2)->gameObject().activeSelf());
            platform::DestroyImmediate(&one);
        }
    }
}

TEST_F(Inhouse, TheFeaturedAppTurnsEveryElevenSecondsOnceStarted) {
    int turns = 0;
    DOYU1::updateUI = [&](bool animate) {
        EXPECT_FALSE(animate);
        ++turns;
    };
    auto& one = object("Elsewhere");
    auto& d = one.addComponent<DOYU1>();
    d.StartCoroutine(d.Timer());
    // The checks fall at frames 655, 665 and 1325, around the turns due at 660 and 1320.
    frames(60 * 11 - 5);
    EXPECT_EQ(turns, 0);
    frames(10);
    EXPECT_EQ(turns, 1);
    frames(60 * 11);
    EXPECT_EQ(turns, 2);
}
