#include "platform/desktop/FrameStats.h"

#include <gtest/gtest.h>

using platform::desktop::FrameStats;
using platform::desktop::summaryLine;

TEST(FrameStats, SummaryLineTable) {
    struct Case {
        std::vector<double> ms;
        const char* line;
    };
    const Case cases[] = {
        {{}, "[frames] 0 frames, mean 0.00 ms, p95 0.00 ms, max 0.00 ms"},
        {{16.5}, "[frames] 1 frames, mean 16.50 ms, p95 16.50 ms, max 16.50 ms"},
        // Nearest rank: 95 % of 20 frames is the 19th smallest, not the slowest.
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 100},
         "[frames] 20 frames, mean 14.50 ms, p95 19.00 ms, max 100.00 ms"},
        // Order does not matter to the percentile.
        {{30, 10, 20}, "[frames] 3 frames, mean 20.00 ms, p95 30.00 ms, max 30.00 ms"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(summaryLine(FrameStats{c.ms}), c.line);
}
