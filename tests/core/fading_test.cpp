#include "app/Registration.h"
#include "core/Fading.h"
#include "platform/core/Find.h"
#include "platform/core/Time.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <fstream>
#include <gmock/gmock.h>
#include <limits>

using namespace platform;
using AS::FadeCall;
using AS::Fading;
using AS::FadingMode;

namespace {

constexpr float kFrame = 1.f / 60.f;

} // namespace

// A fader object with its cover (a canvas group, switched off and half transparent to begin
// with), built from a scene file as the gameplay scene holds it.
class FadingTest : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        app::registerAllTypes();
        EngineFixture::SetUp();
    }

    Fading& loadFader(const std::string& fadingFields = R"("InitFromGameManager": false)",
                      const std::string& extraObjects = "") {
        const auto file = data.path() / "Fade.scene.json";
        std::ofstream(file) << R"({ "scene": "Fade", "objects": [ )" << extraObjects
                            << R"({ "id": "fader", "name": "Fader", "components": [
                                   { "type": "AS.Fading", "Fader": { "ref": "cover" }, )"
                            << fadingFields << R"( } ],
                                 "children": [ { "id": "cover", "name": "Cover", "active": false,
                                   "components": [ { "type": "CanvasGroup", "alpha": 0.3,
                                                     "blocksRaycasts": false } ] } ] } ] })";
        const auto r = engine->scenes().loadNow(file.string(), LoadSceneMode::Additive);
        EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
        Fading* f = findObjectOfType<Fading>();
        f->OnFadeEnd.AddListener([this] { ends.push_back(engine->time().time); });
        return *f;
    }

    CanvasGroup& cover(Fading& f) { return *f.Fader; }
    void seconds(double s) { frames(static_cast<int>(std::lround(s * 60))); }
    // Runs until the next OnFadeEnd (or the limit) and returns the game time it took.
    double untilEnd(double limit = 30) {
        const double from = engine->time().time;
        const std::size_t before = ends.size();
        while (ends.size() == before && engine->time().time - from < limit)
            frames(1);
        return engine->time().time - from;
    }

    std::vector<double> ends; // game times of OnFadeEnd
};

struct TimingCase {
    FadingMode mode;
    float speed;
    float wait;
    double endsAfter; // seconds of game time
};

class FadeTimings : public FadingTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(FadeTimings, HoldsTheStartAlphaForTheWaitThenMovesAtSpeed) {
    const auto [mode, speed, wait, endsAfter] = GetParam();
    Fading& f = loadFader();
    frames(1);
    const double begin = engine->time().time;
    f.DoFading(mode, speed, wait);
    const float start = mode == FadingMode::FadeOut ? 1.f : 0.f;
    EXPECT_EQ(cover(f).alpha(), start);
    EXPECT_TRUE(cover(f).blocksRaycasts) << "touches are blocked while the fade runs";
    EXPECT_TRUE(cover(f).gameObject().activeSelf());
    if (wait > 0) {
        seconds(wait - 0.05);
        EXPECT_EQ(cover(f).alpha(), start) << "held during the wait";
    } else {
        frames(1);
        EXPECT_NE(cover(f).alpha(), start) << "without a wait it moves in the first frame";
    }
    untilEnd();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends.back() - begin, endsAfter, 3 * kFrame);
    EXPECT_EQ(cover(f).alpha(), static_cast<float>(mode)) << "it ends exactly at the target";
    EXPECT_FALSE(cover(f).blocksRaycasts) << "a finished fade lets touches through";
    EXPECT_TRUE(cover(f).gameObject().activeSelf()) << "the cover stays on";
    seconds(1);
    EXPECT_EQ(ends.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(, FadeTimings,
                         ::testing::Values(TimingCase{FadingMode::FadeOut, 1, 1, 2.0},
                                           TimingCase{FadingMode::FadeOut, 2, 1, 1.5},
                                           TimingCase{FadingMode::FadeOut, 1, 0, 1.0},
                                           TimingCase{FadingMode::FadeIn, 1, 1, 2.0},
                                           TimingCase{FadingMode::FadeIn, 0.5f, 0.5f, 2.5},
                                           TimingCase{FadingMode::FadeIn, 4, 0, 0.25}));

TEST_F(FadingTest, TheDefaultFadeIsHalfWayAfterOneAndAHalfSeconds) {
    Fading& f = loadFader();
    frames(1);
    f.DoFadingDo();
    seconds(1.5);
    EXPECT_NEAR(cover(f).alpha(), 0.5f, 0.03f);
    EXPECT_TRUE(cover(f).blocksRaycasts);
}

TEST_F(FadingTest, ANewRequestReplacesTheRunningFadeAtOnce) {
    Fading& f = loadFader();
    frames(1);
    f.DoFading(FadingMode::FadeOut, 1, 1);
    seconds(1.5);
    const double replaced = engine->time().time;
    f.DoFading(FadingMode::FadeIn, 1, 1);
    EXPECT_EQ(cover(f).alpha(), 0.f) << "the fade in starts from its own start alpha";
    seconds(0.9);
    EXPECT_EQ(cover(f).alpha(), 0.f);
    untilEnd();
    ASSERT_EQ(ends.size(), 1u) << "the replaced fade never reports its end";
    EXPECT_NEAR(ends.back() - replaced, 2.0, 3 * kFrame);
    EXPECT_EQ(cover(f).alpha(), 1.f);
}

TEST_F(FadingTest, ATimeScaleOfZeroHoldsTheFadeWhereItIs) {
    Fading& f = loadFader();
    frames(1);
    f.DoFadingDo();
    seconds(0.5);
    Time::setTimeScale(0);
    seconds(5);
    EXPECT_EQ(cover(f).alpha(), 1.f) << "held in the wait";
    Time::setTimeScale(1);
    seconds(1);
    Time::setTimeScale(0);
    const float moving = cover(f).alpha();
    EXPECT_LT(moving, 1.f);
    seconds(5);
    EXPECT_EQ(cover(f).alpha(), moving) << "held while moving";
    EXPECT_TRUE(ends.empty());
    Time::setTimeScale(1);
    EXPECT_NEAR(untilEnd(), moving, 3 * kFrame);
}

class NoSpeed : public FadingTest, public ::testing::WithParamInterface<float> {};

TEST_P(NoSpeed, AFadeThatCouldNeverArriveEndsWhenItsWaitIsOver) {
    Fading& f = loadFader();
    frames(1);
    const double begin = engine->time().time;
    f.DoFading(FadingMode::FadeIn, GetParam(), 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "the fade ends when its wait is over"));
    seconds(0.9);
    EXPECT_EQ(cover(f).alpha(), 0.f) << "the wait still holds the start alpha";
    EXPECT_TRUE(cover(f).blocksRaycasts);
    untilEnd(5);
    ASSERT_EQ(ends.size(), 1u) << "never an endless, blocking fade";
    EXPECT_NEAR(ends.back() - begin, 1.0, 2 * kFrame);
    EXPECT_EQ(cover(f).alpha(), 1.f);
    EXPECT_FALSE(cover(f).blocksRaycasts);
}

INSTANTIATE_TEST_SUITE_P(, NoSpeed,
                         ::testing::Values(0.f, -1.f, -std::numeric_limits<float>::infinity(),
                                           std::numeric_limits<float>::quiet_NaN()));

TEST_F(FadingTest, SwitchingTheFaderOffStopsTheFadeWithoutItsEnd) {
    Fading& f = loadFader();
    frames(1);
    f.DoFadingDo();
    seconds(1.5);
    const float stoppedAt = cover(f).alpha();
    f.gameObject().SetActive(false);
    seconds(3);
    f.gameObject().SetActive(true);
    seconds(3);
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(cover(f).alpha(), stoppedAt);
}

TEST_F(FadingTest, WithoutACoverTheFadeStillEndsOnTime) {
    Fading& f = loadFader();
    f.Fader.reset();
    frames(1);
    f.DoFadingDo();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "has no Fader"));
    EXPECT_NEAR(untilEnd(), 2.0, 3 * kFrame);
}

TEST_F(FadingTest, FadeCallAsksTheFaderWithItsOwnSettings) {
    GameObject& caller = engine->createGameObject("Caller");
    FadeCall& call = caller.addComponent<FadeCall>();
    call.Fade(); // no fader loaded: nothing happens
    EXPECT_TRUE(log.lines().empty());

    Fading& f = loadFader();
    frames(1);
    call.Mode = FadingMode::FadeIn;
    call.Speed = 2;
    call.wait = 0;
    call.Fade();
    EXPECT_NEAR(untilEnd(), 0.5, 3 * kFrame);
    EXPECT_EQ(cover(f).alpha(), 1.f);
}

struct OnLoadCase {
    const char* fields;
    bool withGameManager;
    bool fades;
};

class FadeOnLoad : public FadingTest, public ::testing::WithParamInterface<OnLoadCase> {};

TEST_P(FadeOnLoad, FadesOutWhenTheSceneStartsOnlyIfConfigured) {
    const std::string gm =
        R"({ "name": "GameManager", "components": [ { "type": "AS.GameManager" } ] }, )";
    Fading& f = loadFader(GetParam().fields, GetParam().withGameManager ? gm : "");
    frames(1);
    if (!GetParam().fades) {
        seconds(3);
        EXPECT_TRUE(ends.empty());
        EXPECT_FLOAT_EQ(cover(f).alpha(), 0.3f) << "the cover is left as it is";
        EXPECT_FALSE(cover(f).gameObject().activeSelf());
        return;
    }
    EXPECT_EQ(cover(f).alpha(), 1.f);
    EXPECT_TRUE(cover(f).blocksRaycasts);
    EXPECT_NEAR(untilEnd(), 2.0 - kFrame, 3 * kFrame);
    EXPECT_EQ(cover(f).alpha(), 0.f);
}

INSTANTIATE_TEST_SUITE_P(
    , FadeOnLoad,
    ::testing::Values(
        OnLoadCase{R"("FadeOutOnLoad": true)", true, true},
        OnLoadCase{R"("FadeOutOnLoad": false)", true, false},
        OnLoadCase{R"("FadeOutOnLoad": true, "InitFromGameManager": false)", false, true},
        OnLoadCase{R"("FadeOutOnLoad": false, "InitFromGameManager": false)", false, false}));
