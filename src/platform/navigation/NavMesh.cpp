#include "platform/navigation/NavMesh.h"

#include "platform/math/Format.h"
#include "platform/navigation/DetourConvert.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <cstring>
#include <vector>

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

constexpr int align4(std::size_t n) {
    return static_cast<int>((n + 3) & ~std::size_t(3));
}

constexpr float kMaxCoordinate = 1e5f; // metres; far beyond any level, and its squares stay finite
constexpr float kBoundsSlack = 1;      // metres a vertex may lie outside the tile's box

bool within(const float* v, const float* lo, const float* hi, float slack) {
    for (int i = 0; i < 3; ++i)
        if (!(v[i] >= lo[i] - slack && v[i] <= hi[i] + slack)) return false;
    return true;
}

// Detour trusts a tile's counts, indices and coordinates, so one read from a file is checked first:
// its sections (as dtCreateNavMeshData lays them out) fill the bytes exactly, every index points
// inside its section and every vertex inside the tile's box. Tiles of ours have no off-mesh
// connections; one with them is refused.
std::string tileLayoutError(std::string_view bytes, const dtMeshHeader& h) {
    if (h.polyCount < 1 || h.vertCount < 3 || h.maxLinkCount < 0 || h.detailMeshCount < 0 ||
        h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 ||
        h.offMeshConCount != 0)
        return "the tile's counts are out of range";
    if (h.detailMeshCount != h.polyCount)
        return "the tile's detail meshes do not match its polygons";
    const float farMin[3] = {-kMaxCoordinate, -kMaxCoordinate, -kMaxCoordinate};
    const float farMax[3] = {kMaxCoordinate, kMaxCoordinate, kMaxCoordinate};
    if (!within(h.bmin, farMin, h.bmax, 0) || !within(h.bmax, h.bmin, farMax, 0))
        return "the tile's bounds are out of range";
    constexpr long long kMaxCount = 1 << 20; // far beyond any tile; keeps the sums below exact
    for (int n : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailVertCount, h.detailTriCount,
                  h.bvNodeCount})
        if (n > kMaxCount) return "the tile's counts are out of range";
    const long long size = align4(sizeof(dtMeshHeader)) + align4(sizeof(float) * 3 * h.vertCount) +
                           align4(sizeof(dtPoly) * h.polyCount) +
                           align4(sizeof(dtLink) * h.maxLinkCount) +
                           align4(sizeof(dtPolyDetail) * h.detailMeshCount) +
                           align4(sizeof(float) * 3 * h.detailVertCount) +
                           align4(4 * h.detailTriCount) + align4(sizeof(dtBVNode) * h.bvNodeCount);
    if (size != static_cast<long long>(bytes.size()))
        return "the tile is " + std::to_string(bytes.size()) + " bytes where its counts make " +
               std::to_string(size);

    // The sections, copied out so that nothing is read unaligned.
    std::size_t at = align4(sizeof(dtMeshHeader));
    auto section = [&](auto& out, std::size_t count) {
        out.resize(count);
        if (count == 0) return; // an empty vector's data() may be null, which memcpy may not take
        std::memcpy(out.data(), bytes.data() + at, sizeof(out[0]) * count);
        at += align4(sizeof(out[0]) * count);
    };
    std::vector<float> verts;
    std::vector<dtPoly> polys;
    std::vector<dtLink> links;
    std::vector<dtPolyDetail> details;
    std::vector<float> detailVerts;
    std::vector<unsigned char> detailTris;
    std::vector<dtBVNode> nodes;
    section(verts, 3 * static_cast<std::size_t>(h.vertCount));
    section(polys, static_cast<std::size_t>(h.polyCount));
    section(links, static_cast<std::size_t>(h.maxLinkCount));
    section(details, static_cast<std::size_t>(h.detailMeshCount));
    section(detailVerts, 3 * static_cast<std::size_t>(h.detailVertCount));
    section(detailTris, 4 * static_cast<std::size_t>(h.detailTriCount));
    section(nodes, static_cast<std::size_t>(h.bvNodeCount));

    // Detour's distances square the coordinates: vertices far outside the tile overflow them.
    for (std::size_t i = 0; i < verts.size(); i += 3)
        if (!within(&verts[i], h.bmin, h.bmax, kBoundsSlack))
            return "a vertex of the tile lies outside its bounds";
    for (std::size_t i = 0; i < detailVerts.size(); i += 3)
        if (!within(&detailVerts[i], h.bmin, h.bmax, kBoundsSlack))
            return "a detail vertex of the tile lies outside its bounds";
    for (std::size_t i = 0; i < polys.size(); ++i) {
        const dtPoly& p = polys[i];
        if (p.getType() != DT_POLYTYPE_GROUND || p.vertCount < 3 ||
            p.vertCount > DT_VERTS_PER_POLYGON)
            return "polygon " + std::to_string(i) + " of the tile is malformed";
        for (int k = 0; k < p.vertCount; ++k) {
            if (p.verts[k] >= h.vertCount)
                return "polygon " + std::to_string(i) + " names a vertex outside the tile";
            const unsigned short nei = p.neis[k];
            if (!(nei & DT_EXT_LINK) && nei > h.polyCount)
                return "polygon " + std::to_string(i) + " names a neighbour outside the tile";
        }
        const dtPolyDetail& d = details[i];
        if (std::size_t(d.vertBase) + d.vertCount > std::size_t(h.detailVertCount) ||
            std::size_t(d.triBase) + d.triCount > std::size_t(h.detailTriCount))
            return "the detail mesh of polygon " + std::to_string(i) + " lies outside the tile";
        // Detour's nearest point on a polygon takes it from the detail mesh's outline edges.
        bool outlined = false;
        for (int t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = &detailTris[4 * (std::size_t(d.triBase) + t)];
            for (int k = 0; k < 3; ++k) {
                if (tri[k] >= p.vertCount + d.vertCount)
                    return "the detail mesh of polygon " + std::to_string(i) +
                           " names a vertex outside it";
                outlined =
                    outlined || (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY);
            }
        }
        if (!outlined) return "the detail mesh of polygon " + std::to_string(i) + " has no outline";
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const int index = nodes[i].i;
        // A leaf names a polygon; an inner node the count of nodes to skip past its subtree.
        if (index >= 0 ? index >= h.polyCount : static_cast<long long>(i) - index > h.bvNodeCount)
            return "bounding-volume node " + std::to_string(i) + " points outside the tile";
    }
    return {};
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
    if (std::string layout = tileLayoutError(bytes, header); !layout.empty()) {
        error = std::move(layout);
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
