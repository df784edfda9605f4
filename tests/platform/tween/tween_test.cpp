#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (const auto& e : describe(Ease{})) {
        EXPECT_FLOAT_EQ(evaluateEase(e.value, 0), 0) << e.name;
        EXPECT_FLOAT_EQ(evaluateEase(e.value, 1), 1) << e.name;
        EXPECT_FLOAT_EQ(evaluateEase(e.value, 2), 1) << e.name << " clamps past the end";
    }
    EXPECT_FLOAT_EQ(evaluateEase(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(evaluateEase(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_GT(evaluateEase(Ease::OutBack, 0.7f), 1) << "the back curve overshoots";
}

class TweenTest : public qmtest::EngineFixture {
protected:
    // A panel with an open fade and scale (id "IsOpen") and a close fade (id "IsClose").
    void SetUp() override {
        EngineFixture::SetUp();
        panel = &engine->createGameObject("Panel");
        group = &panel->addComponent<CanvasGroup>();
        open = &panel->addComponent<TweenAnimation>();
        open->id = "IsOpen";
        open->fromAlpha = 0;
        open->toAlpha = 1;
        open->duration = 0.5f;
        open->easeType = Ease::Linear;
        grow = &panel->addComponent<TweenAnimation>();
        grow->id = "IsOpen";
        grow->animationType = TweenType::Scale;
        grow->from = {0, 0, 0};
        grow->to = {1, 1, 1};
        grow->duration = 1;
        grow->easeType = Ease::Linear;
        close = &panel->addComponent<TweenAnimation>();
        close->id = "IsClose";
        close->fromCurrent = true;
        close->toAlpha = 0;
        close->duration = 0.25f;
    }
    GameObject* panel = nullptr;
    CanvasGroup* group = nullptr;
    TweenAnimation *open = nullptr, *grow = nullptr, *close = nullptr;
};

TEST_F(TweenTest, RestartByIdPlaysEveryTweenOfThatIdFromItsStart) {
    EXPECT_EQ(restartTweensById(*panel, "IsOpen"), 2);
    EXPECT_FLOAT_EQ(group->alpha(), 0) << "a restart jumps to the start value";
    frames(15, 1.f / 60);
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(panel->transform().localScale().x, 0.25f, 1e-4f);
    EXPECT_FALSE(close->isPlaying());
    frames(30, 1.f / 60);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_FALSE(open->isPlaying());
    EXPECT_TRUE(grow->isPlaying());
    EXPECT_EQ(restartTweensById(*panel, "Nothing"), 0);
}

TEST_F(TweenTest, CompleteJumpsPlayingTweensToTheirEnd) {
    restartTweensById(*panel, "IsOpen");
    frames(3);
    EXPECT_EQ(completeTweens(*panel), 2);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_FLOAT_EQ(panel->transform().localScale().y, 1);
    EXPECT_EQ(completeTweens(*panel), 0) << "nothing plays any more";
}

TEST_F(TweenTest, ACloseFromTheCurrentValueNeverFlashesAndTheClosedPanelTakesNoTouches) {
    group->setAlpha(0.4f);
    close->DORestart();
    EXPECT_FLOAT_EQ(group->alpha(), 0.4f);
    frames(20);
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_FALSE(group->blocksRaycasts);
    open->DORestart();
    EXPECT_TRUE(group->blocksRaycasts) << "opening lets touches in again";
}

TEST_F(TweenTest, ATimeScaleOfZeroHoldsATween) {
    open->DORestart();
    engine->time().timeScale = 0;
    frames(60);
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_TRUE(open->isPlaying());
}

} // namespace
} // namespace platform
