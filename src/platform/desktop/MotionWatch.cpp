/*
 * Looks stamps up in last frame's sorted list while collecting this frame's in a second one, which
 * endFrame() sorts and swaps in.
 */
#include "platform/desktop/MotionWatch.h"

#include <algorithm>

namespace platform::desktop {
namespace {

// Not the type's minimum, which would overflow when subtracted from frame_.
constexpr std::int64_t kNeverMoved = -(std::int64_t{1} << 40); // longer ago than any frame count

} // namespace

bool MotionWatch::restless(const void* object, std::uint64_t stamp) {
    const auto before =
        std::lower_bound(last_.begin(), last_.end(), object,
                         [](const Entry& e, const void* o) { return e.object < o; });
    std::int64_t moved = kNeverMoved;
    if (before != last_.end() && before->object == object)
        moved = before->stamp != stamp ? frame_ : before->movedFrame;
    next_.push_back({object, stamp, moved});
    // A change seen in frame 100 reports true through frame 159.
    return frame_ - moved < kRestFrames;
}

void MotionWatch::endFrame() {
    std::sort(next_.begin(), next_.end(),
              [](const Entry& a, const Entry& b) { return a.object < b.object; });
    std::swap(last_, next_);
    next_.clear();
    ++frame_;
}

} // namespace platform::desktop
