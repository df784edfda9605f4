#include "platform/math/Color.h"

#include "MathAssertions.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Color, LerpCoversAllChannelsAndClamps) {
    const Color from{0, 0.2f, 1, 0};
    const Color to{1, 0.4f, 0, 1};
    EXPECT_EQ(Color::lerp(from, to, 0.5f), Color(0.5f, 0.3f, 0.5f, 0.5f));
    EXPECT_EQ(Color::lerp(from, to, 4), to);
    EXPECT_EQ(Color::lerp(from, to, -4), from);
    EXPECT_EQ(Color::lerpUnclamped(from, to, 2), Color(2, 0.6f, -1, 2));
}

TEST(Color, ArithmeticIsPerChannelIncludingAlpha) {
    const Color c{0.2f, 0.4f, 0.6f, 0.5f};
    EXPECT_EQ(c * Color::gray, Color(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(c * 2, Color(0.4f, 0.8f, 1.2f, 1));
    EXPECT_EQ(2 * c, c * 2);
    EXPECT_EQ(c + c, c * 2);
    EXPECT_EQ(c - c, Color(0, 0, 0, 0));
    EXPECT_EQ(Color::clear, Color(0, 0, 0, 0));
    EXPECT_EQ(Color::white.a, 1);
    // The engine's yellow is (255, 235, 4) in 8-bit channels.
    EXPECT_EQ(Color::yellow, Color(1, 0.921568632f, 0.0156862754f, 1));
}

} // namespace
} // namespace platform
