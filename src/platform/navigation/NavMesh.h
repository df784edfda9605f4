#pragma once

// A built navigation mesh and the path queries on it; any code may include it. Game code usually
// reaches the current mesh through NavMeshQueries.h.

#include "platform/math/Vector3.h"
#include "platform/navigation/NavMeshPath.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;

namespace platform {

// The extent of the mesh's polygons.
struct NavMeshBounds {
    Vector3 min;
    Vector3 max;
};

// One Detour mesh of a single tile. Not copyable; shared by std::shared_ptr between the world,
// the cache and tools. Queries use the mesh's own search state, so one mesh serves one thread.
class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Takes the bytes of a Detour tile (as built, or as read back from a cache). Null, with the
    // reason in `error`, when Detour refuses them.
    static std::shared_ptr<NavMesh> fromTileData(std::string_view bytes, std::string& error);
    // The tile's bytes as built, for the cache.
    const std::string& tileData() const { return tileData_; }

    int polygonCount() const;
    NavMeshBounds bounds() const;
    // The detailed surface in world space, three vertices per triangle (debug drawing, OBJ).
    std::vector<Vector3> triangles() const;
    // Wavefront OBJ text of triangles(), one object "navmesh".
    std::string toObj() const;

    // The path from `from` to `to` over every area. Both ends are first moved to the nearest
    // point of the mesh within kQueryReach horizontally and vertically; an end with no mesh
    // there makes the path invalid. A goal on a part of the mesh the start cannot reach gives a
    // partial path to the reachable point nearest to it. Returns whether a path (complete or
    // partial) was found; `path` is always overwritten. Cost: an A* search over the polygons
    // (the house: a few microseconds).
    bool calculatePath(Vector3 from, Vector3 to, NavMeshPath& path) const;
    // The nearest point of the mesh to `position` within `maxDistance` (per axis), if any.
    bool samplePosition(Vector3 position, float maxDistance, Vector3& hit) const;

    // For the kit's crowd and agents.
    dtNavMesh* detourMesh() const { return mesh_; }
    dtNavMeshQuery* detourQuery() const { return query_; }

    // How far an end may lie from the mesh and still be placed on it (metres, per axis): an
    // agent's reach, so a character standing on the floor or on a low step finds the mesh.
    static constexpr float kQueryReach = 2;

private:
    NavMesh() = default;

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::string tileData_;
};

} // namespace platform
