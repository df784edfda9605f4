#pragma once

// Building a navigation mesh from world-space triangles; any code may include it (Recast stays
// inside the kit's .cpp files).

#include "platform/core/FieldCodec.h"
#include "platform/math/Vector3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class NavMesh;

// What an agent can walk on and through. Defaults are a person-sized agent in metres.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f; // kept clear of walls and obstacles
    float agentHeight = 2;    // clearance needed under ceilings and tables
    float stepHeight = 0.4f;  // the highest ledge walked up or down
    float maxSlope = 45;      // degrees; steeper surfaces are not walkable
    float cellSize = 0.1f;    // horizontal voxel size: a fifth of the radius keeps doorways
    float cellHeight = 0.05f; // vertical voxel size: an eighth of the step height
    float minRegionArea = 1;  // square metres; smaller walkable islands are dropped

    friend bool operator==(const NavMeshBuildSettings&, const NavMeshBuildSettings&) = default;
};

inline void reflect(StructFields<NavMeshBuildSettings>& f) {
    f.field("agentRadius", &NavMeshBuildSettings::agentRadius)
        .field("agentHeight", &NavMeshBuildSettings::agentHeight)
        .field("stepHeight", &NavMeshBuildSettings::stepHeight)
        .field("maxSlope", &NavMeshBuildSettings::maxSlope)
        .field("cellSize", &NavMeshBuildSettings::cellSize)
        .field("cellHeight", &NavMeshBuildSettings::cellHeight)
        .field("minRegionArea", &NavMeshBuildSettings::minRegionArea);
}

// Why settings cannot build anything (empty when they can): sizes must be positive and finite,
// the slope within 0 to 90 degrees.
std::string checkSettings(const NavMeshBuildSettings& settings);

// How a source's triangles count: walkable surfaces (when not too steep), or obstacles that block
// and are never walked on (walls, furniture).
enum class NavMeshArea : std::uint8_t { NotWalkable = 0, Walkable = 1 };
constexpr auto describe(NavMeshArea) {
    using E = EnumName<NavMeshArea>;
    return std::array{E{"NotWalkable", NavMeshArea::NotWalkable},
                      E{"Walkable", NavMeshArea::Walkable}};
}

// Triangles in world space, each with its area; a triangle faces the side from which its
// vertices run clockwise (the engine's winding), and only upward-facing ones are walkable.
struct NavMeshGeometry {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;     // three vertex indices per triangle
    std::vector<NavMeshArea> areas; // one per triangle

    int triangleCount() const { return static_cast<int>(areas.size()); }
    void addTriangle(Vector3 a, Vector3 b, Vector3 c, NavMeshArea area);
};

// A fingerprint of everything a build reads (geometry, settings, the cache format), to name
// cache files. FNV-1a over the bytes; cost linear in the geometry.
std::uint64_t contentHash(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);

struct NavMeshBuildResult {
    std::shared_ptr<NavMesh> mesh; // null on failure
    std::string error;             // what went wrong, for the caller to put a place in front of
};

// Voxelises the geometry and builds one polygon mesh of it. Fails, with a reason, on bad
// settings, on geometry without a walkable triangle, on degenerate or non-finite geometry, and
// when nothing walkable is left once the agent's radius is kept clear. Cost: about linear in the
// covered area over cellSize squared (the house: a few tens of milliseconds).
NavMeshBuildResult buildNavMesh(const NavMeshGeometry& geometry,
                                const NavMeshBuildSettings& settings);

} // namespace platform
