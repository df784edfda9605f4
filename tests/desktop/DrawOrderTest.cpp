#include "platform/desktop/DrawOrder.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace platform::desktop {
namespace {

// A metre cube's range of 36 indices centred at `at`, the ranges laid out one after another.
BatchRange cube(int slot, Vector3 at, bool flat = false) {
    return {static_cast<std::uint32_t>(slot * 36), 36, {at, {0.5f, 0.5f, 0.5f}}, flat};
}

// The runs as (first index, index count) pairs.
std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs(const std::vector<IndexRun>& runs) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (const IndexRun& r : runs)
        out.emplace_back(r.firstIndex, r.indexCount);
    return out;
}
using Runs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// The eye at the origin looking along +z, as the renderer's view-projection puts it.
const Frustum kView = frustumOf(perspective(60, 16.f / 9, 0.1f, 100) *
                                viewMatrix(Vector3::zero, Quaternion::identity));

TEST(DrawOrder, NearestFirstThenWhatLiesFlatInBatchOrder) {
    NearestFirst order;
    const std::vector<BatchRange> ranges = {
        cube(0, {0, 0, 20}),        // far
        cube(1, {0, -1, 3}, true),  // a rug, close: still after everything standing
        cube(2, {0, 0, 5}),         // near
        cube(3, {0, 0, -5}),        // behind the eye: left out
        cube(4, {1, 0, 10}),        // between
        cube(5, {0, -1, 30}, true), // the floor, after the rug as the batch holds them
        {6 * 36, 0, {{0, 0, 4}, {1, 1, 1}}, false}, // nothing to draw
    };
    // The far cube and the rug follow each other in the buffer too: one run.
    EXPECT_EQ(pairs(order.order(ranges, kView, Vector3::zero)),
              (Runs{{2 * 36, 36}, {4 * 36, 36}, {0, 72}, {5 * 36, 36}}));
}

TEST(DrawOrder, RunsNextToEachOtherInTheBufferAreJoined) {
    NearestFirst order;
    const std::vector<BatchRange> ranges = {cube(0, {0, 0, 4}), cube(1, {0, 0, 6}),
                                            cube(2, {0, 0, 8}), cube(3, {0, 0, 2})};
    EXPECT_EQ(pairs(order.order(ranges, kView, Vector3::zero)), (Runs{{3 * 36, 36}, {0, 3 * 36}}))
        << "the three behind the nearest, in buffer order: one run";

    // Boxes the eye stands in are at distance 0: they keep the batch's order (tallest first).
    const std::vector<BatchRange> around = {{0, 36, {{0, 0, 0}, {5, 2, 5}}, false},
                                            {36, 36, {{0, 0, 0}, {9, 9, 9}}, false}};
    EXPECT_EQ(pairs(order.order(around, kView, Vector3::zero)), (Runs{{0, 72}}));
}

} // namespace
} // namespace platform::desktop
