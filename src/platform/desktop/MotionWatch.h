#pragma once

// Tells the renderer which objects that nothing marks as moving (no body, no animator) move all
// the same (a tween, a timeline, a script), so it can draw them one by one while they move
// instead of rebuilding the static batch every frame. Internal to src/platform/desktop; plain
// data, no OpenGL.

#include <cstdint>
#include <vector>

namespace platform::desktop {

class MotionWatch {
public:
    // Frames an object stays restless after it was last seen to move: a tween pausing between
    // moves does not send it into the batch and out again.
    static constexpr int kRestFrames = 60;

    // Called once a frame for each watched object with the change stamp of its transform chain.
    // True when the stamp changed in the last kRestFrames frames; an object first seen now is at
    // rest. Costs a binary search over last frame's objects; allocates only while the number of
    // watched objects grows.
    bool restless(const void* object, std::uint64_t stamp);
    // Ends the frame: objects not seen this frame are forgotten.
    void endFrame();

private:
    struct Entry {
        const void* object;
        std::uint64_t stamp;
        std::int64_t movedFrame;
    };
    std::vector<Entry> last_, next_; // last_ sorted by object
    std::int64_t frame_ = 0;
};

} // namespace platform::desktop
