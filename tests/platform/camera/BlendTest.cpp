#include "CameraFixture.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Style = CameraBlendStyle;

TEST(CameraBlend, StyleCurvesRunFromZeroToOne) {
    struct Case {
        Style style;
        float quarter, half;
    };
    const Case cases[] = {
        {Style::EaseInOut, 0.15625f, 0.5f},  {Style::EaseIn, 0.109375f, 0.375f},
        {Style::EaseOut, 0.296875f, 0.625f}, {Style::HardIn, 0.015625f, 0.125f},
        {Style::HardOut, 0.578125f, 0.875f}, {Style::Linear, 0.25f, 0.5f},
    };
    for (const Case& c : cases) {
        const std::string name(enumName(c.style));
        EXPECT_FLOAT_EQ(blendCurve(c.style, {}, 0), 0) << name;
        EXPECT_FLOAT_EQ(blendCurve(c.style, {}, 0.25f), c.quarter) << name;
        EXPECT_FLOAT_EQ(blendCurve(c.style, {}, 0.5f), c.half) << name;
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
         {Case{Style::Linear, 0.5f}, Case{Style::EaseIn, 0.375f}, Case{Style::HardOut, 0.875f}}) {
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

TEST_F(BrainBlendTest, SwitchingBackMidBlendStartsFromWhatIsShown) {
    still("Orbit", {0, 0, 0});
    step();
    brain->m_DefaultBlend = {Style::Linear, 1, {}};
    auto& focus = still("Focus", {10, 0, 0}, 20);
    step(9);
    EXPECT_NEAR(shown().x, 5, 1e-4f);
    focus.gameObject().SetActive(false);
    step();
    EXPECT_NEAR(shown().x, 5, 1e-4f) << "no jump when the blend turns round";
    step(8);
    EXPECT_NEAR(shown().x, 2.5f, 1e-4f);
    step(8);
    EXPECT_EQ(shown(), Vector3(0, 0, 0));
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
