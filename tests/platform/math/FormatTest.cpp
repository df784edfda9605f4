#include "platform/math/Format.h"

#include <gtest/gtest.h>
#include <limits>

namespace platform {
namespace {

TEST(Format, FloatsPrintLikePercentG) {
    const struct {
        float value;
        const char* expected;
    } cases[] = {
        {1.0f, "1"},
        {0.5f, "0.5"},
        {-1.5f, "-1.5"},
        {0.1f, "0.1"},
        {1e-7f, "1e-07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1e-05"},
        {123456789.0f, "1.23457e+08"},
        {100000.0f, "100000"},
        {1000000.0f, "1e+06"},
        {3.14159265f, "3.14159"},
        {-0.0f, "0"},
        {0.0f, "0"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {-std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFloat(c.value), c.expected);
}

TEST(Format, TuplesOfComponents) {
    EXPECT_EQ(toString(Vector2{1, -0.25f}), "(1, -0.25)");
    EXPECT_EQ(toString(Vector3{1, 2, 3}), "(1, 2, 3)");
    EXPECT_EQ(toString(Vector3{-0.0f, 1e-7f, 123456789.0f}), "(0, 1e-07, 1.23457e+08)");
    EXPECT_EQ(toString(Quaternion::identity), "(0, 0, 0, 1)");
    EXPECT_EQ(toString(Color::gray), "(0.5, 0.5, 0.5, 1)");
}

} // namespace
} // namespace platform
