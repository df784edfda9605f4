#include "CameraFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace platform {
namespace {

using Style = CameraBlendStyle;

TEST(CameraBlend, StyleCurvesRunFromZeroToOne) {
    struct Case {
        Style style;
        float quarter, half, threeQuarters;
    };
    // Ease in leaves the old shot briskly and eases into the new one; ease out is its mirror.
    const Case cases[] = {
        {Style::EaseInOut, 0.15625f, 0.5f, 0.84375f},
        {Style::EaseIn, 0.353125f, 0.675f, 0.909375f},
        {Style::EaseOut, 0.090625f, 0.325f, 0.646875f},
        {Style::HardIn, 0.015625f, 0.125f, 0.421875f},
        {Style::HardOut, 0.578125f, 0.875f, 0.984375f},
        {Style::Linear, 0.25f, 0.5f, 0.75f},
    };
    for (const Case& c : cases) {
        const std::string name(enumName(c.style));
        EXPECT_FLOAT_EQ(blendCurve(c.style, {}, 0), 0) << name;
        EXPECT_FLOAT_EQ(blendCurve(c.style, {}, 0.25f), c.quarter) << name;
        EXPECT_FLOAT_EQ(blendCurve(c.style, {}, 0.5f), c.half) << name;
        EXPECT_FLOAT_EQ(blendCurve(c.style, {}, 0.75f), c.threeQuarters) << name;
        EXPECT_FLOAT_EQ(blendCurve(c.style, {}, 1), 1) << name;
        EXPECT_FLOAT_EQ(blendCurve(c.style, {}, 3), 1) << name << " past the end";
    }
}

TEST(CameraBlend, CustomCurveIsClampedAndEmptyRunsLinearly) {
    AnimationCurve curve;
    curve.addKey({0, 0});
    curve.addKey({0.5f, 0.8f});
    curve.addKey({0.75f, 1.4f});
    curve.addKey({1, 1});
    EXPECT_FLOAT_EQ(blendCurve(Style::Custom, curve, 0.5f), 0.8f);
    EXPECT_FLOAT_EQ(blendCurve(Style::Custom, curve, 0.75f), 1) << "an overshoot is held at 1";
    EXPECT_FLOAT_EQ(blendCurve(Style::Custom, {}, 0.3f), 0.3f);
}

TEST(CameraBlend, CutAndEmptyDurationsSwitchAtOnce) {
    const CameraBlendDefinition cases[] = {
        {Style::Cut, 2, {}},
        {Style::Linear, 0, {}},
        {Style::EaseIn, -1, {}},
        {Style::Linear, std::numeric_limits<float>::quiet_NaN(), {}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.isCut()) << enumName(c.m_Style) << " " << c.m_Time;
        EXPECT_EQ(c.weightAt(0), 1);
    }
    EXPECT_FALSE((CameraBlendDefinition{Style::Linear, 0.5f, {}}.isCut()));
}

class BrainBlendTest : public qmtest::CameraFixture {};

TEST_F(BrainBlendTest, BlendsPoseAndLensOverTheDefaultBlendTime) {
    struct Case {
        Style style;
        float halfWeight;
    };
    for (const Case c :
         {Case{Style::Linear, 0.5f}, Case{Style::EaseIn, 0.675f}, Case{Style::HardOut, 0.875f}}) {
        SCOPED_TRACE(std::string(enumName(c.style)));
        auto& from = still("From", {0, 0, 0}, 10, 40);
        step();
        brain->m_DefaultBlend = {c.style, 1, {}};
        auto& to = still("To", {10, 0, 0}, 20, 80);
        step();
        EXPECT_EQ(brain->activeVirtualCamera(), &to);
        EXPECT_TRUE(brain->isBlending());
        EXPECT_EQ(shown(), Vector3(0, 0, 0)) << "the switching frame still shows the old view";
        step(8);
        EXPECT_NEAR(shown().x, 10 * c.halfWeight, 1e-4f);
        EXPECT_NEAR(camera->fieldOfView, 40 + 40 * c.halfWeight, 1e-3f);
        step(8);
        EXPECT_FALSE(brain->isBlending());
        EXPECT_EQ(shown(), Vector3(10, 0, 0));
        EXPECT_EQ(camera->fieldOfView, 80);
        DestroyImmediate(&from.gameObject());
        DestroyImmediate(&to.gameObject());
        brain->m_DefaultBlend.m_Style = Style::Cut;
    }
}

TEST_F(BrainBlendTest, CustomCurveDrivesTheBlend) {
    still("From", {0, 0, 0});
    step();
    brain->m_DefaultBlend.m_Style = Style::Custom;
    brain->m_DefaultBlend.m_Time = 1;
    brain->m_DefaultBlend.m_CustomCurve = AnimationCurve::linear(0, 0, 0.5f, 1);
    still("To", {0, 0, 8}, 20);
    step(5);
    EXPECT_NEAR(shown().z, 8 * 0.5f, 1e-4f);
    step(4);
    EXPECT_NEAR(shown().z, 8, 1e-4f) << "the curve is done at half time; the blend runs on";
    EXPECT_TRUE(brain->isBlending());
}

TEST_F(BrainBlendTest, CutSwitchesInTheSameFrame) {
    still("From", {0, 0, 0});
    step();
    still("To", {5, 0, 0}, 20);
    step();
    EXPECT_FALSE(brain->isBlending());
    EXPECT_EQ(shown(), Vector3(5, 0, 0));
}

TEST_F(BrainBlendTest, FirstLiveCameraIsShownAtOnce) {
    brain->m_DefaultBlend = {Style::Linear, 1, {}};
    still("Only", {3, 1, 0});
    step();
    EXPECT_FALSE(brain->isBlending());
    EXPECT_EQ(shown(), Vector3(3, 1, 0));
}

TEST_F(BrainBlendTest, SwitchesDuringABlend) {
    // Orbit at x = 0, Focus at 10, Other at 20; linear blends of 1 s (16 frames).
    struct Case {
        const char* what;
        std::function<void(VirtualCamera& focus, VirtualCamera& other)> atHalfTime;
        std::vector<std::pair<int, float>> shownAfter; // frames after the switch, x shown
        int framesToSettle;
        float settled;
    };
    const Case cases[] = {
        {"switching off the incoming camera runs the blend back in the time it has run",
         [](VirtualCamera& focus, VirtualCamera&) { focus.gameObject().SetActive(false); },
         {{0, 5}, {4, 2.5f}},
         8,
         0},
        {"lowering its priority does the same",
         [](VirtualCamera& focus, VirtualCamera&) { focus.m_Priority = 0; },
         {{0, 5}, {4, 2.5f}},
         8,
         0},
        {"a new camera blends from the blend, which goes on to its end underneath",
         [](VirtualCamera&, VirtualCamera& other) { other.m_Priority = 30; },
         {{0, 5.625f}, {8, 15}},
         16,
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& orbit = still("Orbit", {0, 0, 0});
        auto& other = still("Other", {20, 0, 0}, 0);
        step();
        brain->m_DefaultBlend = {Style::Linear, 1, {}};
        auto& focus = still("Focus", {10, 0, 0}, 20);
        step(9);
        EXPECT_NEAR(shown().x, 5, 1e-4f);
        c.atHalfTime(focus, other);
        int done = 0;
        for (const auto& [after, x] : c.shownAfter) {
            step(after - done + 1);
            done = after + 1;
            EXPECT_NEAR(shown().x, x, 1e-4f) << after << " frames after the switch";
        }
        step(c.framesToSettle - done + 1);
        EXPECT_FALSE(brain->isBlending());
        EXPECT_NEAR(shown().x, c.settled, 1e-4f);
        for (VirtualCamera* cam : {&orbit, &other, &focus})
            DestroyImmediate(&cam->gameObject());
        brain->m_DefaultBlend.m_Style = Style::Cut;
        step();
    }
}

TEST_F(BrainBlendTest, ManySwitchesWithinOneBlendTimeStayContinuous) {
    still("Start", {0, 0, 0});
    step();
    brain->m_DefaultBlend = {Style::Linear, 4, {}};
    float before = shown().x, widest = 0;
    for (int i = 1; i <= 7; ++i) { // more than the brain keeps as running blends
        still("Next", {10.f * static_cast<float>(i), 0, 0}, 10 + i);
        for (int f = 0; f < 2; ++f, step()) {
            widest = std::max(widest, std::abs(shown().x - before));
            before = shown().x;
        }
    }
    EXPECT_LT(widest, 3.f) << "largest move in one frame, metres";
    step(64);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_NEAR(shown().x, 70, 1e-4f);
}

TEST_F(BrainBlendTest, ReversingTwiceRetracesTheBlend) {
    still("Orbit", {0, 0, 0});
    step();
    brain->m_DefaultBlend = {Style::EaseInOut, 2, {}};
    auto& focus = still("Focus", {8, 0, 0}, 20);
    step(9); // 0.5 s into the blend
    const float at = shown().x;
    focus.m_Priority = 0;
    step(5);
    focus.m_Priority = 20;
    step(5);
    EXPECT_NEAR(shown().x, at, 1e-4f) << "out and back again by the same time";
    EXPECT_NEAR(brain->blendWeight(), blendCurve(Style::EaseInOut, {}, 0.25f), 1e-5f);
}

TEST_F(BrainBlendTest, AFrameWithoutACameraEndsTheBlendAndTheNextCameraCuts) {
    auto& orbit = still("Orbit", {0, 0, 0});
    step();
    brain->m_DefaultBlend = {Style::Linear, 1, {}};
    auto& focus = still("Focus", {10, 0, 0}, 20);
    step(4);
    orbit.gameObject().SetActive(false);
    focus.gameObject().SetActive(false);
    step();
    EXPECT_FALSE(brain->isBlending());
    still("Next", {0, 0, 6});
    step();
    EXPECT_FALSE(brain->isBlending());
    EXPECT_EQ(shown(), Vector3(0, 0, 6));
}

TEST_F(BrainBlendTest, ASharedTargetStaysCentredThroughTheBlend) {
    GameObject& player = engine->createGameObject("Player");
    GameObject& look = engine->createGameObject("Look");
    look.transform().setParent(&player.transform());
    look.transform().setLocalPosition({0, 1.5f, 0});
    auto& orbit = engine->createGameObject("Orbit").addComponent<FreeLookCamera>();
    orbit.m_Follow = &player.transform();
    orbit.m_LookAt = &look.transform();
    orbit.m_XAxis.m_InputAxisName.clear();
    orbit.m_YAxis.m_InputAxisName.clear();
    step();
    brain->m_DefaultBlend = {Style::EaseInOut, 2, {}};
    struct Case {
        const char* what;
        Vector3 focusAt; // the orbit camera is behind the player, at (0, 2.5, -3)
    };
    for (const Case c :
         {Case{"from behind", {1.2f, 1.7f, -1.5f}}, Case{"from the side", {2.5f, 1.6f, 0}},
          Case{"from the front", {0.3f, 1.6f, 2}}}) {
        SCOPED_TRACE(c.what);
        auto& focus = still("Focus", c.focusAt, 20, 40);
        focus.m_LookAt = &look.transform();
        float worst = 0;
        const auto measure = [&] {
            const Vector3 toTarget = look.transform().position() - shown();
            worst = std::max(worst, Vector3::angle(brain->transform().forward(), toTarget));
        };
        for (int i = 0; i < 40; ++i, step(), measure())
            player.transform().translate({0.01f, 0, 0}); // the subject moves meanwhile
        EXPECT_FALSE(brain->isBlending());
        focus.m_Priority = 0;
        for (int i = 0; i < 40; ++i, step(), measure())
            ;
        EXPECT_FALSE(brain->isBlending());
        EXPECT_LT(worst, 1.f) << "largest angle off the view axis, in degrees";
        DestroyImmediate(&focus.gameObject());
    }
}

TEST_F(BrainBlendTest, DifferentTargetsBlendPositionLinearly) {
    GameObject& a = engine->createGameObject("A");
    GameObject& b = engine->createGameObject("B");
    b.transform().setPosition({0, 0, 10});
    auto& from = still("From", {0, 0, -4});
    from.m_LookAt = &a.transform();
    step();
    brain->m_DefaultBlend = {Style::Linear, 1, {}};
    auto& to = still("To", {4, 0, -4}, 20);
    to.m_LookAt = &b.transform();
    step(9);
    EXPECT_NEAR(shown().x, 2, 1e-4f);
    EXPECT_NEAR(shown().z, -4, 1e-4f);
}

TEST_F(BrainBlendTest, OutgoingCameraKeepsMovingDuringTheBlend) {
    auto& from = still("From", {0, 0, 0});
    step();
    brain->m_DefaultBlend = {Style::Linear, 1, {}};
    still("To", {0, 0, 0}, 20);
    step();
    from.transform().setPosition({0, 4, 0});
    step(8);
    EXPECT_NEAR(shown().y, 2, 1e-4f);
}

} // namespace
} // namespace platform
