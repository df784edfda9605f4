#include "platform/math/Mathf.h"

#include <cmath>
#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Mathf, ConstantsMatchTheEngine) {
    EXPECT_EQ(Mathf::Epsilon, 1.40129846e-45f);
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    EXPECT_EQ(Mathf::Epsilon / 2.0f, 0.0f);
    EXPECT_NEAR(180.0f * Mathf::Deg2Rad, Mathf::PI, 1e-6f);
    EXPECT_NEAR(Mathf::PI * Mathf::Rad2Deg, 180.0f, 1e-4f);
    EXPECT_TRUE(std::isinf(Mathf::Infinity));
}

TEST(Mathf, ApproximatelyIsRelativeWithATinyFloorNearZero) {
    const struct {
        float a, b;
        bool expected;
    } cases[] = {
        {1.0f, 1.0f, true},
        {1.0f, 1.0f + 1.2e-7f, true},
        {1.0f, 1.00001f, false},
        // Near zero the tolerance is a few denormals, not 1e-6.
        {0.0f, 0.0f, true},
        {0.0f, Mathf::Epsilon, true},
        {0.0f, 1e-44f, true},
        {0.0f, 1e-40f, false},
        {0.0f, 1e-6f, false},
        {-0.0f, 0.0f, true},
        // Large values get a proportionally wider tolerance.
        {1e7f, 1e7f + 5.0f, true},
        {1e7f, 1e7f + 20.0f, false},
        {-1e7f, -1e7f - 5.0f, true},
        {1e7f, -1e7f, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::approximately(c.a, c.b), c.expected) << c.a << " ~ " << c.b;
        EXPECT_EQ(Mathf::approximately(c.b, c.a), c.expected) << c.b << " ~ " << c.a;
    }
}

TEST(Mathf, ClampsAndLerps) {
    EXPECT_EQ(Mathf::clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::clamp(-5.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::clamp(7, 0, 3), 3);
    // A reversed range is defined (min wins below it, max above), unlike std::clamp.
    EXPECT_EQ(Mathf::clamp(-1.0f, 2.0f, 1.0f), 2.0f);
    EXPECT_EQ(Mathf::clamp(5.0f, 2.0f, 1.0f), 1.0f);
    EXPECT_EQ(Mathf::clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::lerp(10.0f, 20.0f, 0.25f), 12.5f);
    EXPECT_EQ(Mathf::lerp(10.0f, 20.0f, 2.0f), 20.0f);
    EXPECT_EQ(Mathf::lerp(10.0f, 20.0f, -2.0f), 10.0f);
    EXPECT_EQ(Mathf::lerpUnclamped(10.0f, 20.0f, 2.0f), 30.0f);
    EXPECT_EQ(Mathf::inverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    EXPECT_EQ(Mathf::inverseLerp(10.0f, 20.0f, 25.0f), 1.0f);
    EXPECT_EQ(Mathf::inverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
    EXPECT_EQ(Mathf::smoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    EXPECT_EQ(Mathf::smoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
    EXPECT_EQ(Mathf::smoothStep(0.0f, 10.0f, 3.0f), 10.0f);
}

TEST(Mathf, SignTreatsZeroAsPositive) {
    EXPECT_EQ(Mathf::sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::sign(-1e-30f), -1.0f);
    EXPECT_EQ(Mathf::sign(3.0f), 1.0f);
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
    EXPECT_EQ(Mathf::moveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::moveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_EQ(Mathf::moveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_EQ(Mathf::moveTowards(0.1f, 0.3f, 0.7f), 0.3f);
    float v = 0.0f;
    for (int i = 0; i < 50; ++i)
        v = Mathf::moveTowards(v, 1.0f, 0.07f);
    EXPECT_EQ(v, 1.0f);
}

struct AngleCase {
    float current, target, expected;
};

TEST(Mathf, DeltaAngleWrapsToTheShorterWay) {
    const AngleCase cases[] = {
        {10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, 181, -179}, {0, -180, 180},
        {0, 540, 180},  {720, 0, 0},   {-10, 10, 20}, {90, -90, 180}, {1080, 1085, 5},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Mathf::deltaAngle(c.current, c.target), c.expected, 1e-4f)
            << c.current << " -> " << c.target;
    }
}

TEST(Mathf, AngleStepsGoTheShorterWay) {
    EXPECT_NEAR(Mathf::moveTowardsAngle(350, 10, 5), 355, 1e-4f);
    // Within reach the target itself is returned, not its wrapped twin.
    EXPECT_EQ(Mathf::moveTowardsAngle(350, 10, 30), 10);
    EXPECT_NEAR(Mathf::moveTowardsAngle(10, 350, 5), 5, 1e-4f);
    EXPECT_NEAR(Mathf::lerpAngle(350, 10, 0.5f), 360, 1e-4f);
    EXPECT_NEAR(Mathf::lerpAngle(10, 350, 0.25f), 5, 1e-4f);
    EXPECT_NEAR(Mathf::lerpAngle(10, 350, 3.0f), -10, 1e-4f);
}

TEST(Mathf, RepeatAndPingPong) {
    const AngleCase repeats[] = {{7, 3, 1}, {-1, 3, 2}, {3, 3, 0}, {0.5f, 1, 0.5f}, {-6, 3, 0}};
    for (const auto& c : repeats) {
        EXPECT_NEAR(Mathf::repeat(c.current, c.target), c.expected, 1e-5f) << c.current;
    }
    const AngleCase pingPongs[] = {{0, 3, 0}, {2, 3, 2}, {4, 3, 2},
                                   {6, 3, 0}, {7, 3, 1}, {-1, 3, 1}};
    for (const auto& c : pingPongs) {
        EXPECT_NEAR(Mathf::pingPong(c.current, c.target), c.expected, 1e-5f) << c.current;
    }
}

TEST(Mathf, SmoothDampFollowsTheCriticallyDampedSpring) {
    // One step worked by hand from the spring's closed form.
    float velocity = 0.0f;
    EXPECT_NEAR(Mathf::smoothDamp(0, 10, velocity, 1, Mathf::Infinity, 0.1f), 0.172636f, 1e-5f);
    EXPECT_NEAR(velocity, 3.27579f, 1e-4f);

    float p = 0.0f;
    velocity = 0.0f;
    for (int i = 0; i < 300; ++i) {
        const float next = Mathf::smoothDamp(p, 10, velocity, 0.5f, 5, 1.0f / 60.0f);
        EXPECT_GE(next, p) << "step " << i;
        EXPECT_LE(next, 10.0f) << "step " << i;
        EXPECT_LE((next - p) * 60.0f, 5.0f + 1e-3f) << "step " << i;
        p = next;
    }
    EXPECT_NEAR(p, 10.0f, 1e-3f);
}

TEST(Mathf, SmoothDampAtRestWithAZeroStepStaysFinite) {
    float velocity = 0.0f;
    EXPECT_EQ(Mathf::smoothDamp(4, 4, velocity, 0.3f, Mathf::Infinity, 0), 4.0f);
    EXPECT_EQ(velocity, 0.0f);
    float moving = 2.0f;
    EXPECT_EQ(Mathf::smoothDamp(1, 4, moving, 0.3f, Mathf::Infinity, 0), 1.0f);
    EXPECT_EQ(moving, 2.0f);
}

} // namespace
} // namespace platform
