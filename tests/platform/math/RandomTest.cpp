#include "platform/math/Random.h"

#include <array>
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace platform {
namespace {

// Recorded outputs: a change here breaks every replay and saved seed, so it must be deliberate.
TEST(Random, SequenceIsFixedForASeed) {
    Random r(42);
    EXPECT_EQ(r.nextUInt64(), 1546998764402558742ull);
    EXPECT_EQ(r.nextUInt64(), 6990951692964543102ull);
    Random v(42);
    EXPECT_FLOAT_EQ(v.value(), 0.0838629678f);
    EXPECT_FLOAT_EQ(v.value(), 0.378980249f);
    Random n(42);
    const std::vector<int> expected{2, 2, 9, 3, 6, 4, 4, 7};
    std::vector<int> actual;
    for (std::size_t i = 0; i < expected.size(); ++i)
        actual.push_back(n.range(0, 10));
    EXPECT_EQ(actual, expected);
}

TEST(Random, SameSeedSameRunAndReseedRestarts) {
    Random a(7);
    Random b(7);
    Random other(8);
    std::vector<std::uint64_t> first;
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        first.push_back(a.nextUInt64());
        EXPECT_EQ(first.back(), b.nextUInt64());
        differs = differs || first.back() != other.nextUInt64();
    }
    EXPECT_TRUE(differs);
    a.reseed(7);
    for (const std::uint64_t x : first)
        EXPECT_EQ(a.nextUInt64(), x);
    // Seed 0 is as good as any other.
    Random zero(0);
    EXPECT_NE(zero.nextUInt64(), zero.nextUInt64());
}

TEST(Random, ValueAndFloatRangeIncludeBothEnds) {
    // Seeds found by search whose first draw is exactly the lowest and the highest value.
    constexpr std::uint64_t lowSeed = 15115159;
    constexpr std::uint64_t highSeed = 8280086;
    EXPECT_EQ(Random(lowSeed).value(), 0.0f);
    EXPECT_EQ(Random(highSeed).value(), 1.0f);
    EXPECT_EQ(Random(lowSeed).range(-3.7f, 11.3f), -3.7f);
    EXPECT_EQ(Random(highSeed).range(-3.7f, 11.3f), 11.3f);
    EXPECT_EQ(Random(highSeed).range(0.1f, 1e8f), 1e8f);
    EXPECT_EQ(Random(highSeed).range(5.0f, -5.0f), -5.0f);

    Random r(3);
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        const float x = r.range(-2.0f, 6.0f);
        ASSERT_GE(x, -2.0f);
        ASSERT_LE(x, 6.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

TEST(Random, IntRangeExcludesMaxAndIsUniform) {
    Random r(11);
    std::array<int, 6> counts{};
    for (int i = 0; i < 60000; ++i) {
        const int v = r.range(-2, 4);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 4);
        ++counts[static_cast<std::size_t>(v + 2)];
    }
    for (const int c : counts)
        EXPECT_NEAR(c, 10000, 400);

    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, -3), 5);
    EXPECT_EQ(r.range(1, 2), 1);
    // The full int range must not overflow.
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 64; ++i) {
        const int v = r.range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

} // namespace
} // namespace platform
