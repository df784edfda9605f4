#include "platform/navigation/NavMesh.h"

#include "platform/math/Format.h"
#include "platform/navigation/DetourConvert.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <cstring>

namespace platform {
namespace {

using navdetail::raw;

constexpr int kMaxSearchNodes = 2048; // enough for any path over one tile of a house
constexpr int kMaxPathPolys = 256;    // polygons along one path
constexpr int kMaxCorners = 256;      // corners of one straight path

dtQueryFilter allAreas() {
    dtQueryFilter filter;
    filter.setIncludeFlags(0xffff);
    filter.setExcludeFlags(0);
    return filter;
}

} // namespace

NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

std::shared_ptr<NavMesh> NavMesh::fromTileData(std::string_view bytes, std::string& error) {
    if (bytes.size() < sizeof(dtMeshHeader)) {
        error =
            "the tile data is " + std::to_string(bytes.size()) + " bytes, shorter than a header";
        return nullptr;
    }
    dtMeshHeader header;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION) {
        error = "the tile data is not a Detour tile of this version";
        return nullptr;
    }
    std::shared_ptr<NavMesh> out(new NavMesh());
    out->tileData_ = std::string(bytes);
    // Detour patches the tile in place and frees it with the mesh, so it gets its own copy.
    auto* data =
        static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
    std::memcpy(data, bytes.data(), bytes.size());
    out->mesh_ = dtAllocNavMesh();
    const dtStatus status =
        out->mesh_->init(data, static_cast<int>(bytes.size()), DT_TILE_FREE_DATA);
    if (dtStatusFailed(status)) {
        dtFree(data);
        error = "Detour refused the tile data";
        return nullptr;
    }
    out->query_ = dtAllocNavMeshQuery();
    if (dtStatusFailed(out->query_->init(out->mesh_, kMaxSearchNodes))) {
        error = "Detour could not set up a query";
        return nullptr;
    }
    return out;
}

int NavMesh::polygonCount() const {
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(0);
    return tile && tile->header ? tile->header->polyCount : 0;
}

NavMeshBounds NavMesh::bounds() const {
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(0);
    if (!tile || !tile->header || tile->header->vertCount == 0) return {};
    // The polygons' own extent: the tile's box also holds the agent's headroom.
    Vector3 mn(tile->verts[0], tile->verts[1], tile->verts[2]);
    Vector3 mx = mn;
    for (int i = 1; i < tile->header->vertCount; ++i) {
        const Vector3 v(tile->verts[3 * i], tile->verts[3 * i + 1], tile->verts[3 * i + 2]);
        mn = Vector3::min(mn, v);
        mx = Vector3::max(mx, v);
    }
    return {mn, mx};
}

std::vector<Vector3> NavMesh::triangles() const {
    std::vector<Vector3> out;
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(0);
    if (!tile || !tile->header) return out;
    const auto vertex = [&](const dtPoly& poly, const dtPolyDetail& detail, unsigned char index) {
        const float* v = index < poly.vertCount
                             ? &tile->verts[poly.verts[index] * 3]
                             : &tile->detailVerts[(detail.vertBase + index - poly.vertCount) * 3];
        return Vector3(v[0], v[1], v[2]);
    };
    for (int i = 0; i < tile->header->polyCount; ++i) {
        const dtPoly& poly = tile->polys[i];
        if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
        const dtPolyDetail& detail = tile->detailMeshes[i];
        for (int t = 0; t < detail.triCount; ++t) {
            const unsigned char* tri = &tile->detailTris[(detail.triBase + t) * 4];
            for (int k = 0; k < 3; ++k)
                out.push_back(vertex(poly, detail, tri[k]));
        }
    }
    return out;
}

std::string NavMesh::toObj() const {
    const std::vector<Vector3> tris = triangles();
    std::string out = "# navigation mesh: " + std::to_string(polygonCount()) + " polygons, " +
                      std::to_string(tris.size() / 3) + " triangles\no navmesh\n";
    for (const Vector3& v : tris)
        out += "v " + formatFloat(v.x) + " " + formatFloat(v.y) + " " + formatFloat(v.z) + "\n";
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
        out += "f " + std::to_string(i + 1) + " " + std::to_string(i + 2) + " " +
               std::to_string(i + 3) + "\n";
    return out;
}

bool NavMesh::samplePosition(Vector3 position, float maxDistance, Vector3& hit) const {
    const dtQueryFilter filter = allAreas();
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(raw(position), extents, &filter, &ref, nearest)) ||
        ref == 0)
        return false;
    hit = Vector3(nearest[0], nearest[1], nearest[2]);
    return true;
}

bool NavMesh::calculatePath(Vector3 from, Vector3 to, NavMeshPath& path) const {
    path.clearCorners();
    const dtQueryFilter filter = allAreas();
    const float extents[3] = {kQueryReach, kQueryReach, kQueryReach};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(query_->findNearestPoly(raw(from), extents, &filter, &startRef, start)) ||
        dtStatusFailed(query_->findNearestPoly(raw(to), extents, &filter, &endRef, end)) ||
        startRef == 0 || endRef == 0)
        return false;

    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    const dtStatus found =
        query_->findPath(startRef, endRef, start, end, &filter, polys, &polyCount, kMaxPathPolys);
    if (dtStatusFailed(found) || polyCount == 0) return false;
    const bool partial = polys[polyCount - 1] != endRef;
    if (partial) // the end moves to the reachable point nearest to the goal
        query_->closestPointOnPoly(polys[polyCount - 1], end, end, nullptr);

    float corners[kMaxCorners * 3];
    int cornerCount = 0;
    if (dtStatusFailed(query_->findStraightPath(start, end, polys, polyCount, corners, nullptr,
                                                nullptr, &cornerCount, kMaxCorners)) ||
        cornerCount == 0)
        return false;
    path.corners.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
        path.corners.emplace_back(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

} // namespace platform
