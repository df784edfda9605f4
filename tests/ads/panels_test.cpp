// The test panels of the scene "Test", pressed by their labels, and the in-house switch of
// Admob_Banner_Failed.

#include "AdsFixture.h"
#include "core/ServiceCalls.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Gui.h"

#include <gmock/gmock.h>

using ::testing::ElementsAreArray;

// Loads the scene "Test", presses its buttons by label and checks which panel is up or which ad
// the simulated networks recorded. open() clears the calls made while the scene loads, so what is
// counted afterwards comes from later steps, and press() runs one frame after the click so that
// its effect can be seen. A second fixture calls Admob_Banner_Failed directly, with objects made
// by hand instead of a scene.
class TestPanels : public qmtest::AdsFixture {
protected:
    // ASSERT_TRUE needs a function that returns void, and its failure leaves just this helper: the
    // calling test goes on. The message guards front() against an empty error list.
    void open() {
        const auto r = engine->scenes().loadNow("Test");
        ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
        frames(3);
        net().clearCalls();
    }
    void press(const char* label) {
        platform::gui::click(label);
        frames(1);
    }
    // A panel counts as active when the lookup by name finds it, so the checks below rely on a
    // panel that is switched off not being found.
    bool active(const char* name) { return platform::findGameObject(name) != nullptr; }
};

TEST_F(TestPanels, TheDemoSwitchesBetweenTheTwoPanels) {
    open();
    EXPECT_TRUE(active("ShowGameAds"));
    press("Show_Indie_Ads");
    EXPECT_TRUE(active("ShowIndieAds"));
    EXPECT_FALSE(active("ShowGameAds"));
    press("Show_Game_Ads");
    EXPECT_TRUE(active("ShowGameAds"));
    EXPECT_FALSE(active("ShowIndieAds"));
}

// All cases share one engine, so each pass reopens the scene and afterwards takes back its fills
// and closes its ad.
TEST_F(TestPanels, EachButtonFiresItsNetwork) {
    struct Case {
        const char* panel;
        const char* button;
        std::vector<const char*> ready;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"Show_Game_Ads", "Show_Ads", {"audience.interstitial"}, {"audience interstitial"}},
        {"Show_Game_Ads", "Show_Rewarded_Ads", {"audience.rewarded"}, {"audience rewarded"}},
        {"Show_Indie_Ads", "Show_Admob", {"admob.interstitial"}, {"admob interstitial"}},
        {"Show_Indie_Ads",
         "Show_Applovin",
         {"applovin.rewarded", "applovin.interstitial"},
         {"applovin rewarded"}},
        {"Show_Indie_Ads",
         "Show_IronSource",
         {"ironsource.interstitial"},
         {"ironsource interstitial"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The fills must be set before the loads below, since those decide whether an ad is ready
        // when the button is pressed.
        for (const char* f : c.ready)
            net().config().fills[f] = {true, 0, ""};
        open();
        // This test does not call startNetworks(), so ironSource and AppLovin are started and
        // loaded by hand. Two frames let the loads finish, and clearCalls() then drops their
        // records.
        platform::ironsource::init("0123456789");
        platform::ironsource::loadInterstitial();
        platform::applovin::PreloadInterstitial();
        platform::applovin::LoadRewardedInterstitial();
        frames(2);
        net().clearCalls();
        press(c.panel);
        press(c.button);
        EXPECT_THAT(shown(), ElementsAreArray(c.shown));
        for (const char* f : c.ready)
            net().config().fills[f] = {false, 0, "No fill"};
        if (net().fullScreenShowing()) net().closeFullScreen();
    }
    // The calls were last cleared before the presses of the final case, so these counts cover
    // Show_IronSource alone. A case added after it would make them fail.
    EXPECT_EQ(count("ironsource banner load position=top"), 1) << "Show_IronSource's banner";
    EXPECT_EQ(count("ironsource banner display"), 1);
}

// The hook is replaced before the scene opens, so a screen logged during loading would show up
// too. The single entry must be "Test", the scene that holds the button, not the one it loads.
TEST_F(TestPanels, TheNativeAdSceneButtonLoadsItAndLogsTheScreen) {
    std::vector<std::string> screens;
    AS::serviceHooks().logScreen = [&](const std::string& s) { screens.push_back(s); };
    open();
    press("Load_FB_Native_Scene");
    frames(1);
    EXPECT_NE(engine->scenes().getSceneByName("NativeAdScene"), nullptr);
    EXPECT_THAT(screens, ElementsAreArray({"Test"}));
}

class AdmobBannerFailed : public qmtest::AdsFixture {};

// The first case meets every condition; each later one changes a single thing, namely "banner" 0,
// "POP" 0, "adspur" 1 or no "Ban(Clone)" object, and must leave the strip off.
TEST_F(AdmobBannerFailed, TheInHouseBannerReplacesTheNetworkBannerOnlyWhenDue) {
    struct Case {
        std::map<std::string, int> flags;
        bool ban;      // "Ban(Clone)" exists
        bool replaced; // its child 0 is switched on
    };
    const Case cases[] = {
        {{{"banner", 2}, {"POP", 1}, {"adspur", 0}}, true, true},
        {{{"banner", 0}, {"POP", 1}, {"adspur", 0}}, true, false},
        {{{"banner", 2}, {"POP", 0}, {"adspur", 0}}, true, false},
        {{{"banner", 2}, {"POP", 1}, {"adspur", 1}}, true, false},
        {{{"banner", 2}, {"POP", 1}, {"adspur", 0}}, false, false},
    };
    for (const auto& c : cases) {
        flags(c.flags);
        platform::GameObject* ban = c.ban ? &object("Ban(Clone)") : nullptr;
        platform::GameObject* strip = nullptr;
        if (ban) {
            strip = &object("Strip");
            strip->transform().setParent(&ban->transform(), false);
            // The strip starts switched off, so finding it on afterwards proves that the call did
            // it.
            strip->SetActive(false);
        }
        AddsCalling::Admob_Banner_Failed();
        EXPECT_EQ(strip && strip->activeSelf(), c.replaced);
        // Destroyed at once and not at the end of a frame, because no frame runs between cases and
        // the next one looks for the same name.
        if (ban) platform::DestroyImmediate(ban);
    }
}
