#pragma once

// Frame-time statistics for the desktop loop's summary line; plain arithmetic, no window needed.

#include <string>
#include <vector>

namespace platform::desktop {

struct FrameStats {
    std::vector<double> milliseconds; // one entry per frame, in order

    int count() const { return static_cast<int>(milliseconds.size()); }
    double mean() const;               // 0 without frames
    double percentile(double p) const; // nearest rank, p in [0, 100]; 0 without frames
    double max() const;                // 0 without frames
};

// "[frames] N frames, mean X ms, p95 Y ms, max Z ms", the times with two decimals.
std::string summaryLine(const FrameStats& stats);

} // namespace platform::desktop
