/*
 * Boils a run's frame times down to a mean, percentiles and a maximum, and formats them as one
 * line.
 */
#include "platform/desktop/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace platform::desktop {

double FrameStats::mean() const {
    if (milliseconds.empty()) return 0;
    return std::accumulate(milliseconds.begin(), milliseconds.end(), 0.0) /
           static_cast<double>(milliseconds.size());
}

double FrameStats::percentile(double p) const {
    if (milliseconds.empty()) return 0;
    // Sorts a copy, since the member keeps the frames in order.
    std::vector<double> sorted = milliseconds;
    std::sort(sorted.begin(), sorted.end());
    const double clamped = std::clamp(p, 0.0, 100.0);
    // Nearest rank: the smallest value with at least p percent of the frames at or below it.
    const auto rank =
        static_cast<std::size_t>(std::ceil(clamped / 100.0 * static_cast<double>(sorted.size())));
    // With ten frames, p 95 gives rank ceil(9.5) = 10 and reads index 9; p 0 gives rank 0, which
    // the clamp raises to 1 so the index stays in range.
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

double FrameStats::max() const {
    if (milliseconds.empty()) return 0;
    return *std::max_element(milliseconds.begin(), milliseconds.end());
}

std::string summaryLine(const FrameStats& stats) {
    char line[160];
    std::snprintf(line, sizeof line, "[frames] %d frames, mean %.2f ms, p95 %.2f ms, max %.2f ms",
                  stats.count(), stats.mean(), stats.percentile(95), stats.max());
    return line;
}

} // namespace platform::desktop
