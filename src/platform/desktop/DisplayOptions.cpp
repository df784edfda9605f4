/*
 * Keeps one process-wide copy of the display options, which the setter replaces whole after
 * clamping its numbers.
 */
#include "platform/desktop/DisplayOptions.h"

#include <algorithm>

namespace platform::desktop {
namespace {

DisplayOptions& current() {
    static DisplayOptions options;
    return options;
}

} // namespace

void setDisplayOptions(const DisplayOptions& options) {
    DisplayOptions clamped = options;
    // A negative cap becomes 0, which means no cap.
    clamped.frameCap = std::clamp(clamped.frameCap, 0, 1000);
    clamped.renderScalePercent = std::clamp(clamped.renderScalePercent, 50, 100);
    current() = clamped;
}

DisplayOptions displayOptions() {
    return current();
}

} // namespace platform::desktop
