/*
 * Loads the front-end scenes into an engine inside the test process and drives them by clicks on
 * object paths and by simulated frames. A test typically stores the settings it needs, calls open,
 * which also runs the first frame, then clicks or lets time pass and checks objects, settings, the
 * log or the scene now loaded. Stored values have to be in place before open, because the scripts
 * act on them as the scene starts. The chosen level lives in a static that outlasts scenes, so the
 * fixture resets the game's statics around each test.
 */
#include "app/Registration.h"
#include "core/GameConstants.h"
#include "core/ServiceCalls.h"
#include "frontend/level_selection_script.h"
#include "frontend/load.h"
#include "frontend/main_menu.h"
#include "platform/core/Find.h"
#include "platform/core/Time.h"
#include "platform/net/OpenUrl.h"
#include "platform/ui/Button.h"
#include "platform/ui/Click.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <gmock/gmock.h>
#include <optional>
#include <stdexcept>

using namespace platform;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// In level order, so that position i is the button of level index i; pressable and the tests built
// on it rely on this.
const char* const kLevelButtons[] = {"Canvas/Levels/Level1", "Canvas/Levels/Level2",
                                     "Canvas/Levels/Level3", "Canvas/Levels/Level4",
                                     "Canvas/Levels/Level5"};

} // namespace

// The shipped front-end scenes, played headless on a fresh data folder.
class FrontEndTest : public qmtest::EngineFixture {
protected:
    // Types are registered before the base fixture sets up, and the statics are reset last, so a
    // test begins with their initial values whatever ran before it.
    void SetUp() override {
        app::registerAllTypes();
        EngineFixture::SetUp();
        game::resetGameStatics();
    }
    void TearDown() override {
        // The base fixture goes first, so that anything its teardown changes in the statics is
        // reset too.
        EngineFixture::TearDown();
        game::resetGameStatics();
    }

    // Opens a scene of the build list as the only one and runs its first frame (Start).
    void open(const char* name) {
        const auto r = engine->scenes().loadNow(name);
        // A failed ASSERT returns from open only; the calling test carries on with its next line.
        ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
        frames(1);
    }
    // Real time at 60 frames a second, independent of the time scale: 1.9 s is 114 frames.
    // Rounding keeps a product such as 7.9 * 60 from losing a frame when it falls just under the
    // whole number.
    void seconds(double s) { frames(static_cast<int>(std::lround(s * 60))); }

    // Looks through the loaded scenes in their order and returns the first match, or null when no
    // scene has the path.
    GameObject* object(std::string_view path) const {
        for (const auto& s : engine->scenes().loaded())
            if (GameObject* go = s->find(path)) return go;
        return nullptr;
    }
    // A path that matches nothing counts as inactive, so a false result alone does not prove that
    // the object exists.
    bool active(std::string_view path) const {
        GameObject* go = object(path);
        return go && go->activeInHierarchy();
    }
    std::string firstScene() const {
        return engine->scenes().sceneCount() ? engine->scenes().getSceneAt(0)->name() : "";
    }
    // The paths are used without a null check, so the level selection must be open.
    std::vector<bool> pressable() const {
        std::vector<bool> out;
        for (const char* path : kLevelButtons)
            out.push_back(object(path)->getComponent<Button>()->interactable);
        return out;
    }
    Settings& settings() { return engine->settings(); }
};

// ----- the splash screen -----

struct SplashCase {
    float timeScale;
    double movesOnAfter; // real seconds
};

class SplashTiming : public FrontEndTest, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(SplashTiming, MovesOnToTheMainMenuAfterEightSecondsOfGameTime) {
    open("Splash");
    Time::setTimeScale(GetParam().timeScale);
    // The move is caught between 0.1 s before and 0.1 s after the expected moment. At half speed,
    // 15.9 real seconds are 7.95 seconds of game time and the splash stays; at 16.1 they are 8.05
    // and the menu is there.
    seconds(GetParam().movesOnAfter - 0.1);
    EXPECT_EQ(firstScene(), "Splash");
    seconds(0.2);
    EXPECT_EQ(firstScene(), "MainMenu");
    EXPECT_EQ(engine->scenes().sceneCount(), 1) << "the splash is replaced";
}

// The real wait is 8 divided by the time scale: 16 s at half speed, 4 s at double speed.
INSTANTIATE_TEST_SUITE_P(, SplashTiming,
                         ::testing::Values(SplashCase{1, 8}, SplashCase{0.5f, 16},
                                           SplashCase{2, 4}));

TEST_F(FrontEndTest, APausedSplashWaits) {
    open("Splash");
    Time::setTimeScale(0);
    // Far more than 8 real seconds pass, but at scale 0 the game clock does not advance.
    seconds(20);
    EXPECT_EQ(firstScene(), "Splash");
}

// ----- the sound switch -----

struct SoundCase {
    std::optional<int> stored; // nothing: never written
    bool soundOn;
};

class SoundSetting : public FrontEndTest, public ::testing::WithParamInterface<SoundCase> {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // Written once the base has set up the settings and before the test opens a scene. An
        // empty case leaves the key missing, which is not the same start as a stored 0.
        if (GetParam().stored) settings().setInt("sound", *GetParam().stored);
    }
};

TEST_P(SoundSetting, OnlyTheValueOneSwitchesTheMenuSoundOff) {
    const bool on = GetParam().soundOn;
    open("MainMenu");
    EXPECT_EQ(active("Canvas/SoundOff"), on) << "the switch-off button shows while sound is on";
    EXPECT_EQ(active("Canvas/SoundOn"), !on);
    EXPECT_EQ(active("Sounds/ButtonClick"), on);
    EXPECT_EQ(active("Sounds/BackgroundMusic"), on);

    // The second screen has sound objects of its own and must follow the same stored value.
    open("LevelSelection");
    EXPECT_EQ(active("Sounds/ButtonClick"), on);
    EXPECT_EQ(active("Sounds/BackgroundMusic"), on);
}

// Only 1 means off; a missing key, 0, 2 and an arbitrary 7 all leave the sound on.
INSTANTIATE_TEST_SUITE_P(, SoundSetting,
                         ::testing::Values(SoundCase{std::nullopt, true}, SoundCase{0, true},
                                           SoundCase{1, false}, SoundCase{2, true},
                                           SoundCase{7, true}));

TEST_F(FrontEndTest, SoundButtonsStoreTheSettingAndApplyIt) {
    open("MainMenu");
    ASSERT_TRUE(ui::click("Canvas/SoundOff"));
    EXPECT_EQ(settings().getInt("sound"), 1);
    EXPECT_TRUE(active("Canvas/SoundOn"));
    EXPECT_FALSE(active("Canvas/SoundOff"));
    EXPECT_FALSE(active("Sounds/BackgroundMusic"));
    EXPECT_FALSE(active("Sounds/ButtonClick"));

    ASSERT_TRUE(ui::click("Canvas/SoundOn"));
    // Switching the sound on stores 2 instead of going back to 0 or removing the key; both 0 and 2
    // count as on.
    EXPECT_EQ(settings().getInt("sound"), 2);
    EXPECT_TRUE(active("Canvas/SoundOff"));
    EXPECT_FALSE(active("Canvas/SoundOn"));
    EXPECT_TRUE(active("Sounds/BackgroundMusic"));
    EXPECT_FALSE(log.contains(LogLevel::Warning, "")) << "a click with sound off stays silent";
}

// ----- the main menu -----

TEST_F(FrontEndTest, PlayAsksForAnAdShowsLoadingAndOpensTheLevelSelectionTwoSecondsLater) {
    int ads = 0;
    AS::serviceHooks().showInterstitial = [&ads] { ++ads; };
    open("MainMenu");
    EXPECT_FALSE(active("Canvas/Loading"));
    ASSERT_TRUE(ui::click("Canvas/Play"));
    // The ad request and the overlay belong to the click itself, as no frame has run since. Only
    // the scene change waits, and the checks at 1.9 s and 2.1 s enclose its two seconds.
    EXPECT_EQ(ads, 1);
    EXPECT_TRUE(active("Canvas/Loading"));
    seconds(1.9);
    EXPECT_EQ(firstScene(), "MainMenu");
    seconds(0.2);
    EXPECT_EQ(firstScene(), "LevelSelection");
}

TEST_F(FrontEndTest, ScreensReportTheirNamesAndSurviveAFailingServiceLayer) {
    std::vector<std::string> screens;
    AS::serviceHooks().logScreen = [&screens](const std::string& s) { screens.push_back(s); };
    open("MainMenu");
    open("LevelSelection");
    // The reported name is not always the scene's name: LevelSelection reports itself with a
    // space.
    EXPECT_THAT(screens, ElementsAre("MainMenu", "Level Selection"));

    AS::serviceHooks().logScreen = [](const std::string&) {
        throw std::runtime_error("analytics down");
    };
    AS::serviceHooks().showInterstitial = [] { throw std::runtime_error("ads down"); };
    // The menu is opened again so that its screen report meets the throwing hook as well as the ad
    // request from Play.
    open("MainMenu");
    ASSERT_TRUE(ui::click("Canvas/Play"));
    EXPECT_TRUE(active("Canvas/Loading")) << "Play goes on after the ad layer failed";
    seconds(2.1);
    EXPECT_EQ(firstScene(), "LevelSelection");
    EXPECT_FALSE(log.contains(LogLevel::Error, "")) << "the failures are swallowed";
}

TEST_F(FrontEndTest, RatingAndMoreGamesGoToTheAdFacade) {
    int rating = 0, more = 0;
    AS::serviceHooks().showRating = [&rating] { ++rating; };
    AS::serviceHooks().moreGames = [&more] { ++more; };
    open("MainMenu");
    ASSERT_TRUE(ui::click("Canvas/Rate"));
    ASSERT_TRUE(ui::click("Canvas/MoreGames"));
    // The second click makes the two counts differ, so hooks connected the wrong way round would
    // show up.
    ASSERT_TRUE(ui::click("Canvas/MoreGames"));
    EXPECT_EQ(rating, 1);
    EXPECT_EQ(more, 2);
}

TEST_F(FrontEndTest, ExitQuits) {
    open("MainMenu");
    EXPECT_FALSE(engine->quitRequested());
    ASSERT_TRUE(ui::click("Canvas/Exit"));
    EXPECT_TRUE(engine->quitRequested());
}

struct PrivacyCase {
    std::optional<int> amazonAds;
    bool amazonPage;
};

class PrivacyPolicy : public FrontEndTest, public ::testing::WithParamInterface<PrivacyCase> {};

TEST_P(PrivacyPolicy, OpensThePageOfTheDistributionMode) {
    if (GetParam().amazonAds) settings().setInt("AmazonAds", *GetParam().amazonAds);
    open("MainMenu");
    const auto* menu = findObjectOfType<main_menu>();
    ASSERT_NE(menu, nullptr);
    // The page addresses come from the scene's menu object. They must be set and differ, or the
    // test could not tell which one was opened.
    ASSERT_FALSE(menu->privacy_policy_amazon.empty());
    ASSERT_NE(menu->privacy_policy_amazon, menu->privacy_policy_google_play);
    ASSERT_TRUE(ui::click("Canvas/Privacy"));
    const std::string& expected =
        GetParam().amazonPage ? menu->privacy_policy_amazon : menu->privacy_policy_google_play;
    const auto& opener = engine->service<UrlOpener>();
    // The opener keeps a list of accepted addresses even when no browser is started, which lets
    // the test see the result.
    EXPECT_THAT(opener.opened(), ElementsAre(expected));
    EXPECT_FALSE(opener.useSystemOpener()) << "headless runs never start a browser";
    EXPECT_TRUE(log.contains(LogLevel::Info, "Open URL " + expected));
}

// Any stored value other than 0 selects the amazon page, -1 included; 0 and a missing key select
// the google_play page.
INSTANTIATE_TEST_SUITE_P(, PrivacyPolicy,
                         ::testing::Values(PrivacyCase{std::nullopt, false}, PrivacyCase{0, false},
                                           PrivacyCase{1, true}, PrivacyCase{-1, true}));

struct UrlCase {
    const char* url;
    const char* refusal; // empty: opened
};

class OpenUrl : public FrontEndTest, public ::testing::WithParamInterface<UrlCase> {};

// The return value of openUrl, the reason from urlRefusal, the opener's list and the logged
// warning must agree. An empty reason means the address was accepted.
TEST_P(OpenUrl, OnlyWebAddressesReachTheOpener) {
    const std::string refusal = GetParam().refusal;
    EXPECT_EQ(openUrl(GetParam().url), refusal.empty());
    EXPECT_EQ(urlRefusal(GetParam().url), refusal);
    EXPECT_EQ(engine->service<UrlOpener>().opened().size(), refusal.empty() ? 1u : 0u);
    if (!refusal.empty()) {
        EXPECT_TRUE(log.contains(LogLevel::Warning, refusal));
    }
}

INSTANTIATE_TEST_SUITE_P(
    , OpenUrl,
    ::testing::Values(
        UrlCase{"https://quillmoor.example.com/privacy", ""},
        UrlCase{"HTTP://EXAMPLE.COM/a?b=c&d=e", ""}, UrlCase{"", "no address is set"},
        UrlCase{"file:///etc/passwd", "only http:// and https:// addresses are opened"},
        UrlCase{"--help", "only http:// and https:// addresses are opened"},
        UrlCase{"javascript:alert(1)", "only http:// and https:// addresses are opened"},
        UrlCase{"https://", "the address names no host"},
        UrlCase{"https://a.example.com/x y", "the address contains a space or a control character"},
        UrlCase{"https://a.example.com/\n--x",
                "the address contains a space or a control character"}));

// ----- the level selection -----

struct UnlockCase {
    std::optional<int> activity;
    int pressable; // how many buttons, from the first
};

class LevelButtons : public FrontEndTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(LevelButtons, ThoseUpToTheUnlockCounterArePressable) {
    if (GetParam().activity) settings().setInt("Activity", *GetParam().activity);
    open("LevelSelection");
    std::vector<bool> expected;
    // The counter is the index of the highest unlocked level, so a value of 2 opens indexes 0, 1
    // and 2, which makes three buttons.
    for (int i = 0; i < 5; ++i)
        expected.push_back(i < GetParam().pressable);
    EXPECT_EQ(pressable(), expected);
    std::vector<std::string> numbers;
    // Opening the screen logs the five button indexes, whatever the counter is. Taking the lines
    // of one character separates them from other messages, so another line that short would break
    // this check.
    for (const auto& line : log.lines())
        if (line.text.size() == 1) numbers.push_back(line.text);
    EXPECT_THAT(numbers, ElementsAre("0", "1", "2", "3", "4"));
}

// A missing key behaves like 0 and leaves the first level open. A counter of 9 is past the last
// index and opens all five, while -1 opens none.
INSTANTIATE_TEST_SUITE_P(, LevelButtons,
                         ::testing::Values(UnlockCase{std::nullopt, 1}, UnlockCase{0, 1},
                                           UnlockCase{2, 3}, UnlockCase{4, 5}, UnlockCase{9, 5},
                                           UnlockCase{-1, 0}));

struct UnlockOneCase {
    int before;
    int after;
    bool refreshes;
};

class UnlockButton : public FrontEndTest, public ::testing::WithParamInterface<UnlockOneCase> {};

TEST_P(UnlockButton, RaisesTheCounterOrHoldsItAtFour) {
    settings().setInt("Activity", GetParam().before);
    open("LevelSelection");
    // With all buttons switched off by hand, the first one can only be pressable again if
    // UNLOCK_BUTTON refreshed them from the counter.
    for (const char* path : kLevelButtons)
        object(path)->getComponent<Button>()->interactable = false;
    findObjectOfType<level_selection_script>()->UNLOCK_BUTTON();
    EXPECT_EQ(settings().getInt("Activity"), GetParam().after);
    EXPECT_EQ(pressable()[0], GetParam().refreshes) << "refreshed buttons follow the counter again";
}

// Counters of 0, 3 and 4 go up by one and refresh the buttons, so 4 becomes 5. Counters of 5 and 9
// are set to 4 and the buttons stay as they were.
INSTANTIATE_TEST_SUITE_P(, UnlockButton,
                         ::testing::Values(UnlockOneCase{0, 1, true}, UnlockOneCase{3, 4, true},
                                           UnlockOneCase{4, 5, true}, UnlockOneCase{5, 4, false},
                                           UnlockOneCase{9, 4, false}));

TEST_F(FrontEndTest, UnlockingAllLevelsLastsOverLaterVisits) {
    open("LevelSelection");
    findObjectOfType<level_selection_script>()->unlock_all_levels();
    EXPECT_EQ(settings().getInt("Activity"), 9);
    EXPECT_EQ(pressable(), std::vector<bool>(5, true));
    // Leaving and coming back builds the screen anew, so the buttons can only be pressable through
    // the stored counter of 9.
    open("MainMenu");
    open("LevelSelection");
    EXPECT_EQ(pressable(), std::vector<bool>(5, true));
}

TEST_F(FrontEndTest, ALockedLevelButtonRefusesTheClick) {
    open("LevelSelection");
    // No counter is stored here, so only Level1 is open. The refused click must return false and
    // leave both the level index and the overlay as they were.
    EXPECT_FALSE(ui::click("Canvas/Levels/Level2"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "the Button is not interactable"));
    EXPECT_EQ(level_selection_script::level, 0);
    EXPECT_FALSE(active("Canvas/Loading"));
}

struct ChoiceCase {
    const char* button;
    int level;
};

class ChoosingALevel : public FrontEndTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoosingALevel, SetsTheIndexAndLoadsTheLevelSceneTwoSecondsLater) {
    // A counter of 4 opens all five levels, which the Level5 case needs for its click to be
    // accepted.
    settings().setInt("Activity", 4);
    open("LevelSelection");
    ASSERT_TRUE(ui::click(GetParam().button));
    EXPECT_EQ(level_selection_script::level, GetParam().level);
    EXPECT_TRUE(active("Canvas/Loading"));
    seconds(1.9);
    EXPECT_EQ(firstScene(), "LevelSelection");
    seconds(0.2);
    EXPECT_EQ(firstScene(), "House");
    // The static carries the choice over to the House scene after the selection screen itself is
    // gone.
    EXPECT_EQ(level_selection_script::level, GetParam().level) << "the index outlives the screen";
}

INSTANTIATE_TEST_SUITE_P(, ChoosingALevel,
                         ::testing::Values(ChoiceCase{"Canvas/Levels/Level1", 0},
                                           ChoiceCase{"Canvas/Levels/Level3", 2},
                                           ChoiceCase{"Canvas/Levels/Level5", 4}));

TEST_F(FrontEndTest, BackReturnsToTheMainMenuAndComingBackResetsTheIndex) {
    open("LevelSelection");
    // A value other than 0 is set by hand, so that the test can tell the index being kept on the
    // way back from it being reset on the next visit.
    level_selection_script::level = 3;
    ASSERT_TRUE(ui::click("Canvas/Back"));
    EXPECT_TRUE(active("Canvas/Loading"));
    seconds(2.1);
    EXPECT_EQ(firstScene(), "MainMenu");
    EXPECT_EQ(level_selection_script::level, 3);
    open("LevelSelection");
    EXPECT_EQ(level_selection_script::level, 0);
}

// ----- the loading overlay -----

TEST_F(FrontEndTest, LoadHidesItsObjectThreeSecondsAfterItFirstShows) {
    GameObject& shown = engine->createGameObject("Shown");
    shown.addComponent<load>();
    GameObject& later = engine->createGameObject("Later");
    // Switched off before load is added, so that the component does not start while the first
    // object is being timed.
    later.SetActive(false);
    later.addComponent<load>();
    seconds(2.9);
    EXPECT_TRUE(shown.activeSelf());
    seconds(0.2);
    EXPECT_FALSE(shown.activeSelf());

    later.SetActive(true);
    // By now 3.1 s have passed since the object was created. A count from creation would already
    // have run out, so it staying visible for another 2.9 s shows that the count began on
    // activation.
    seconds(2.9);
    EXPECT_TRUE(later.activeSelf()) << "the time counts from its first activation";
    seconds(0.2);
    EXPECT_FALSE(later.activeSelf());
}
