#include "platform/desktop/MotionWatch.h"

#include <gtest/gtest.h>

namespace platform::desktop {
namespace {

// One object's stamps frame by frame beside a still one: which frames it is drawn as moving.
TEST(MotionWatch, AnObjectMovedWithoutABodyIsRestlessUntilItHasRested) {
    MotionWatch watch;
    const int moving = 0, still = 0;
    std::uint64_t stamp = 1;
    const auto frame = [&](bool move) {
        if (move) ++stamp;
        const bool restless = watch.restless(&moving, stamp);
        EXPECT_FALSE(watch.restless(&still, 7)) << "an object that never moves stays at rest";
        watch.endFrame();
        return restless;
    };
    EXPECT_FALSE(frame(false)) << "first seen: at rest";
    EXPECT_FALSE(frame(false));
    EXPECT_TRUE(frame(true)) << "a tween moved it";
    for (int i = 1; i < MotionWatch::kRestFrames; ++i)
        EXPECT_TRUE(frame(false)) << "still restless " << i << " frames after the move";
    EXPECT_FALSE(frame(false)) << "rested long enough to rejoin the batch";

    // Forgotten when not seen for a frame (its scene unloaded): the next object there starts fresh.
    frame(true);
    EXPECT_FALSE(watch.restless(&still, 7));
    watch.endFrame();
    EXPECT_FALSE(watch.restless(&moving, stamp + 5));
}

} // namespace
} // namespace platform::desktop
