#pragma once

// The order the static batch is drawn in each frame. Under a software rasteriser a pixel that
// fails the depth test costs a fraction of one that is shaded, so the batch is drawn as runs of
// its shapes, nearest first: what stands in front is drawn before what it hides. Shapes that lie
// flat on the ground (floors, rugs, the lawn) come after everything else, in the order the batch
// holds them (tallest first), since anything can stand on them. Runs wholly outside the view are
// left out. Internal to src/platform/desktop; plain data, no OpenGL.

#include "platform/desktop/ViewMath.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace platform::desktop {

// One shape's triangles in the static batch's index buffer, and its world box.
struct BatchRange {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    Bounds box;
    bool flat = false; // lies flat on the ground
};

// A run of indices to draw: ranges next to each other in the buffer and in the order are joined.
struct IndexRun {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// Works out the runs; keeps its lists between frames, so it allocates only while the batch grows.
class NearestFirst {
public:
    // The ranges to draw this frame from an eye at `eye`: those not outside `view`, nearest box
    // first (ties in batch order), then the flat ones in batch order. Valid until the next call.
    // Cost: a plane test per range and a sort of those in view.
    const std::vector<IndexRun>& order(const std::vector<BatchRange>& ranges, const Frustum& view,
                                       Vector3 eye);

private:
    std::vector<std::pair<float, std::uint32_t>> keyed_; // distance (flat: after all), range
    std::vector<IndexRun> runs_;
};

} // namespace platform::desktop
