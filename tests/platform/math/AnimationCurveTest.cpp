#include "platform/math/AnimationCurve.h"

#include <gtest/gtest.h>
#include <limits>

namespace platform {
namespace {

struct Sample {
    float t, expected;
};

void expectSamples(const AnimationCurve& curve, std::initializer_list<Sample> samples) {
    for (const auto& s : samples)
        EXPECT_NEAR(curve.evaluate(s.t), s.expected, 1e-5f) << "t = " << s.t;
}

TEST(AnimationCurve, LinearHoldsItsEndsOutsideTheKeys) {
    expectSamples(AnimationCurve::linear(1, 0, 3, 10),
                  {{-5, 0}, {1, 0}, {1.5f, 2.5f}, {2, 5}, {3, 10}, {3.5f, 10}, {100, 10}});
}

TEST(AnimationCurve, EaseInOutIsASmoothStep) {
    expectSamples(AnimationCurve::easeInOut(0, 0, 1, 1),
                  {{0, 0}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1, 1}, {2, 1}});
    expectSamples(AnimationCurve::easeInOut(0, 10, 2, 0), {{1, 5}, {-1, 10}, {3, 0}});
}

TEST(AnimationCurve, ConstantSingleKeyAndEmpty) {
    expectSamples(AnimationCurve::constant(0, 1, 3), {{-1, 3}, {0.5f, 3}, {2, 3}});
    expectSamples(AnimationCurve{{Keyframe{2, 7}}}, {{0, 7}, {2, 7}, {9, 7}});
    expectSamples(AnimationCurve{}, {{0, 0}, {5, 0}});
    expectSamples(AnimationCurve::linear(2, 4, 2, 8), {{0, 4}, {2, 4}, {3, 4}});
}

TEST(AnimationCurve, HermiteUsesTangentsScaledByTheSegment) {
    // Out slope 2 over a segment of length 2, ending flat: h10(0.5) * 2 * 2 at the middle.
    const AnimationCurve bump{{Keyframe{0, 0, 0, 2}, Keyframe{2, 0, 0, 0}}};
    expectSamples(bump, {{1, 0.5f}, {0, 0}, {2, 0}});
    // Three keys: each segment is evaluated between its own two keys.
    const AnimationCurve three{{Keyframe{0, 0, 1, 1}, Keyframe{1, 1, 1, -1}, Keyframe{3, 0, 0, 0}}};
    expectSamples(three, {{0.5f, 0.5f}, {1, 1}, {2, 0.25f}});
}

TEST(AnimationCurve, InfiniteTangentStepsAndDuplicateTimesJump) {
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve stepped{{Keyframe{0, 1, 0, inf}, Keyframe{1, 5, 0, 0}}};
    expectSamples(stepped, {{0, 1}, {0.5f, 1}, {0.999f, 1}, {1, 5}});

    AnimationCurve jump;
    EXPECT_EQ(jump.addKey({2, 10}), 0);
    EXPECT_EQ(jump.addKey({0, 0}), 0);
    EXPECT_EQ(jump.addKey({1, 3}), 1);
    EXPECT_EQ(jump.addKey({1, 8}), 2);
    ASSERT_EQ(jump.keys.size(), 4u);
    EXPECT_EQ(jump.keys[1].value, 3);
    EXPECT_EQ(jump.keys[2].value, 8);
    EXPECT_NEAR(jump.evaluate(0.999f), 3.0f, 1e-2f);
    EXPECT_EQ(jump.evaluate(1), 8);
}

} // namespace
} // namespace platform
