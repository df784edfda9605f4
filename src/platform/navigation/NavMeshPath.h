#pragma once

// The result of a path query; any code may include it.

#include "platform/core/FieldCodec.h"
#include "platform/math/Vector3.h"

#include <array>
#include <vector>

namespace platform {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };
constexpr auto describe(NavMeshPathStatus) {
    using E = EnumName<NavMeshPathStatus>;
    return std::array{E{"PathComplete", NavMeshPathStatus::PathComplete},
                      E{"PathPartial", NavMeshPathStatus::PathPartial},
                      E{"PathInvalid", NavMeshPathStatus::PathInvalid}};
}

// Corners from the start to the end: the start (on the mesh), each turn, and the end (on the
// mesh; for a partial path, the reachable point nearest to the goal). Invalid paths have none.
struct NavMeshPath {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    void clearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

} // namespace platform
