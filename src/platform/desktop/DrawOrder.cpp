/*
 * Turns the static batch's ranges into the index runs to draw. Ranges that are empty or outside
 * the view drop out, the rest are sorted by a distance key, and neighbours in that order are
 * merged where their indices touch.
 */
#include "platform/desktop/DrawOrder.h"

#include <algorithm>
#include <cmath>

namespace platform::desktop {
namespace {

// Squared distance from a point to a box; 0 inside it.
float squaredDistanceToBox(Vector3 p, const Bounds& box) {
    // Squares of per-axis gaps add up without a root, and keep the same order. With centre 0 and
    // half 1, v = 3 gives 4.
    const auto axis = [](float v, float centre, float half) {
        const float d = std::max(std::abs(v - centre) - half, 0.f);
        return d * d;
    };
    return axis(p.x, box.centre.x, box.halfExtent.x) + axis(p.y, box.centre.y, box.halfExtent.y) +
           axis(p.z, box.centre.z, box.halfExtent.z);
}

} // namespace

const std::vector<IndexRun>& NearestFirst::order(const std::vector<BatchRange>& ranges,
                                                 const Frustum& view, Vector3 eye) {
    constexpr float kFlat = 3.4e38f; // beyond any distance
    keyed_.clear();
    for (std::uint32_t i = 0; i < ranges.size(); ++i) {
        const BatchRange& r = ranges[i];
        if (r.indexCount == 0 || outside(view, Matrix4x4::identity, r.box)) continue;
        keyed_.emplace_back(r.flat ? kFlat : squaredDistanceToBox(eye, r.box), i);
    }
    std::sort(keyed_.begin(), keyed_.end());
    runs_.clear();
    for (const auto& [distance, i] : keyed_) {
        const BatchRange& r = ranges[i];
        // Joins only forwards: run {0, 36} followed by range {36, 12} becomes {0, 48}.
        if (!runs_.empty() && runs_.back().firstIndex + runs_.back().indexCount == r.firstIndex)
            runs_.back().indexCount += r.indexCount;
        else
            runs_.push_back({r.firstIndex, r.indexCount});
    }
    return runs_;
}

} // namespace platform::desktop
