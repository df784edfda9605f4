/*
 * Turns world-space triangles into a single Detour tile and wraps it in a NavMesh. The settings
 * and geometry are checked first, since the later steps index and divide without checking again.
 * Recast then voxelises the triangles, filters and shrinks the walkable area, and traces it into
 * regions, contours, polygons and a height detail surface, each stage reading the results of
 * earlier ones. A failed stage returns early with a null mesh and the messages collected in
 * BuildContext. contentHash runs apart from the build and fingerprints the same inputs.
 */
#include "platform/navigation/NavMeshBuild.h"

#include "platform/math/Format.h"
#include "platform/navigation/NavMesh.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <cmath>
#include <cstring>
#include <memory>

namespace platform {
namespace {

// Bumped whenever the build or the cache layout changes, so old cache files are not reused.
constexpr std::uint32_t kFormatVersion = 1;
constexpr int kMaxVertsPerPoly = 6;             // Detour's maximum; fewer, larger polygons
constexpr float kMaxEdgeLength = 12;            // metres; long edges split for smoother paths
constexpr float kMaxSimplificationError = 1.3f; // cells; Recast's recommended contour error
constexpr float kMergeRegionArea = 20;          // square metres; merges small regions
constexpr float kDetailSampleDistance = 6;      // cells between height samples
constexpr float kDetailSampleMaxError = 1;      // cell heights of allowed surface error
constexpr unsigned short kWalkFlag = 1;         // the one polygon flag: walkable

// Collects Recast's error messages so a failed build says why.
class BuildContext final : public rcContext {
public:
    // True turns logging on; without it Recast would not call doLog and errors would stay empty.
    BuildContext() : rcContext(true) {}
    std::string errors;

protected:
    // Warnings and progress messages are dropped; several errors are joined with "; " in the order
    // they came.
    void doLog(const rcLogCategory category, const char* msg, const int) override {
        if (category == RC_LOG_ERROR) errors += (errors.empty() ? "" : "; ") + std::string(msg);
    }
};

// Recast's objects must go back through their matching rcFree function, not delete. These deleters
// let unique_ptr do that on the early returns too.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

bool finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The order of checks matters: the count check makes 3 * t + 2 a valid index, and the range check
// makes the vertex lookups below valid. Empty geometry passes the loops and fails as having no
// walkable triangle, so geometry that passes has at least one vertex.
std::string checkGeometry(const NavMeshGeometry& g) {
    if (g.triangles.size() != g.areas.size() * 3)
        return "the geometry has " + std::to_string(g.triangles.size()) + " indices for " +
               std::to_string(g.areas.size()) + " triangles";
    for (std::size_t i = 0; i < g.vertices.size(); ++i)
        if (!finite(g.vertices[i]))
            return "vertex " + std::to_string(i) + " is not finite " + toString(g.vertices[i]);
    // Dividing by 3 turns the position in the index list into a triangle number: entry 7 belongs
    // to triangle 2.
    for (std::size_t i = 0; i < g.triangles.size(); ++i)
        if (g.triangles[i] < 0 || static_cast<std::size_t>(g.triangles[i]) >= g.vertices.size())
            return "triangle " + std::to_string(i / 3) + " names vertex " +
                   std::to_string(g.triangles[i]) + " of " + std::to_string(g.vertices.size());
    int walkable = 0;
    double walkableArea = 0;
    for (int t = 0; t < g.triangleCount(); ++t) {
        if (g.areas[static_cast<std::size_t>(t)] != NavMeshArea::Walkable) continue;
        ++walkable;
        const Vector3 a = g.vertices[static_cast<std::size_t>(g.triangles[3 * t])];
        const Vector3 b = g.vertices[static_cast<std::size_t>(g.triangles[3 * t + 1])];
        const Vector3 c = g.vertices[static_cast<std::size_t>(g.triangles[3 * t + 2])];
        // Half the cross product is the triangle's area: edges (2,0,0) and (0,0,2) give 4 / 2 = 2
        // square metres. Only the total is tested, so some flat slivers among real triangles are
        // accepted.
        walkableArea += Vector3::cross(b - a, c - a).magnitude() / 2;
    }
    if (walkable == 0)
        return "no walkable geometry (mark a floor collider with a NavMeshSource of area "
               "Walkable)";
    if (walkableArea <= 0)
        return "the walkable geometry is degenerate: its " + std::to_string(walkable) +
               " triangles have no area";
    return {};
}

// Continues from the value in `h`, so successive calls hash one long byte stream and their order
// affects the result. A size of 0 leaves `h` as it was.
void hashBytes(std::uint64_t& h, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull; // FNV-1a 64-bit prime
    }
}

} // namespace

std::string checkSettings(const NavMeshBuildSettings& s) {
    // The isfinite test is needed for infinity, which is above 0; in the range checks below it
    // also catches NaN, for which both comparisons are false.
    const auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    if (!positive(s.agentRadius)) return "agentRadius must be above 0";
    if (!positive(s.agentHeight)) return "agentHeight must be above 0";
    if (!std::isfinite(s.stepHeight) || s.stepHeight < 0) return "stepHeight must not be negative";
    if (!std::isfinite(s.maxSlope) || s.maxSlope < 0 || s.maxSlope > 90)
        return "maxSlope must be within 0 to 90 degrees";
    if (!positive(s.cellSize)) return "cellSize must be above 0";
    if (!positive(s.cellHeight)) return "cellHeight must be above 0";
    if (!std::isfinite(s.minRegionArea) || s.minRegionArea < 0)
        return "minRegionArea must not be negative";
    return {};
}

void NavMeshGeometry::addTriangle(Vector3 a, Vector3 b, Vector3 c, NavMeshArea area) {
    // Taken before the insert, so it is the index of `a`: with 6 vertices stored, the new triangle
    // is 6, 7, 8. Vertices are not shared between triangles.
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
    areas.push_back(area);
}

std::uint64_t contentHash(const NavMeshGeometry& g, const NavMeshBuildSettings& s) {
    std::uint64_t h = 14695981039346656037ull; // FNV-1a 64-bit offset basis
    hashBytes(h, &kFormatVersion, sizeof kFormatVersion);
    // A setting added to NavMeshBuildSettings must be added here too, or changing it would leave
    // the hash, and so the cache file's name, the same.
    const float settings[] = {s.agentRadius, s.agentHeight, s.stepHeight,   s.maxSlope,
                              s.cellSize,    s.cellHeight,  s.minRegionArea};
    hashBytes(h, settings, sizeof settings);
    hashBytes(h, g.vertices.data(), g.vertices.size() * sizeof(Vector3));
    hashBytes(h, g.triangles.data(), g.triangles.size() * sizeof(int));
    // NavMeshArea is one byte wide, so the element count is also the byte count.
    hashBytes(h, g.areas.data(), g.areas.size());
    return h;
}

NavMeshBuildResult buildNavMesh(const NavMeshGeometry& g, const NavMeshBuildSettings& s) {
    NavMeshBuildResult result;
    if (std::string bad = checkSettings(s); !bad.empty()) {
        result.error = bad;
        return result;
    }
    if (std::string bad = checkGeometry(g); !bad.empty()) {
        result.error = bad;
        return result;
    }
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "vertices are passed as float triples");
    const float* verts = &g.vertices.front().x;
    const int nverts = static_cast<int>(g.vertices.size());
    const int ntris = g.triangleCount();

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Clearances round up and the climb rounds down, so voxels never grant more than was asked: a
    // radius of 0.45 at 0.1 cells becomes 5 cells, a step of 0.43 at 0.05 becomes 8.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.stepHeight / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = kMaxSimplificationError;
    // Recast counts regions in cells, so areas are divided by the area of one cell: with 0.5 m
    // cells, 1 square metre is 4 cells and the merge size of 20 is 80.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(kMergeRegionArea / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    // The detail distances are in world units, unlike the cell counts above, so they are
    // multiplied by the cell sizes.
    cfg.detailSampleDist = kDetailSampleDistance * cfg.cs;
    cfg.detailSampleMaxError = kDetailSampleMaxError * cfg.ch;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    // Room above the highest surface for the agent to stand on it.
    cfg.bmax[1] += s.agentHeight;
    // Here height is the number of cells along z, not the vertical extent.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    constexpr long long kMaxCells = 4096LL * 4096LL; // a 400 m square at 0.1 m: beyond, refuse
    // Widened before multiplying, as the product of two large int sizes could overflow and slip
    // under the limit.
    if (static_cast<long long>(cfg.width) * cfg.height > kMaxCells) {
        result.error = "the geometry spans " +
                       toString(Vector3(cfg.bmax[0] - cfg.bmin[0], 0, cfg.bmax[2] - cfg.bmin[2])) +
                       ", too large for cellSize " + formatFloat(cfg.cs);
        return result;
    }

    BuildContext ctx;
    // Reads ctx.errors when called, so it reports what Recast has logged up to the failing step.
    const auto fail = [&](const char* step) {
        result.error =
            std::string(step) + " failed" + (ctx.errors.empty() ? "" : ": " + ctx.errors);
        return result;
    };

    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return fail("allocating the voxel grid");
    // rcMarkWalkableTriangles only marks the triangles that are flat enough and leaves the others
    // alone, so they must start as null. At 45 degrees the normal's y must exceed about 0.707: a
    // 30 degree ramp (0.866) passes, a 60 degree one (0.5) does not.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, g.triangles.data(), ntris,
                            areas.data());
    // Obstacles lose any walkable mark but are still rasterised below, so they fill voxels and
    // block the space.
    for (int t = 0; t < ntris; ++t)
        if (g.areas[static_cast<std::size_t>(t)] != NavMeshArea::Walkable)
            areas[static_cast<std::size_t>(t)] = RC_NULL_AREA;
    if (!rcRasterizeTriangles(&ctx, verts, nverts, g.triangles.data(), areas.data(), ntris, *solid,
                              cfg.walkableClimb))
        return fail("voxelising the triangles");
    // Must come before the ledge filter, whose effect it would otherwise override: it makes spans
    // walkable when they lie within the climb above a walkable one. The next two remove spans
    // beside drops and spans with too little headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compacting the voxels");
    // The compact field holds what the later steps need, so the larger voxel grid is released
    // early.
    solid.reset();
    // Shrinks the area by the radius, so the agent can be treated as a point on the finished mesh.
    // Regions must be built after this, from what is left.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return fail("keeping the agent radius clear");
    // rcBuildRegions grows its regions from these distances, so this has to run first.
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("building the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("building regions");

    std::unique_ptr<rcContourSet, ContourFree> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("tracing contours");
    std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh))
        return fail("building polygons");
    // An empty polygon mesh is not an error to Recast, so it is caught here, where the message can
    // still name the likely cause.
    if (pmesh->npolys == 0) {
        result.error = "nothing walkable is left once the agent radius " +
                       formatFloat(s.agentRadius) + " and height " + formatFloat(s.agentHeight) +
                       " are kept clear (floors too small or covered)";
        return result;
    }
    std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh))
        return fail("building the detail surface");
    // Detour's query filter rejects polygons without a matching flag, so one left at 0 could not
    // be walked on.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    // The pointers are borrowed: pmesh and dmesh must outlive dtCreateNavMeshData, which copies
    // their contents into the tile.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in world units, so they come from the settings and not from the rounded cell
    // counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.stepHeight;
    // Polygon vertices are stored as cell offsets from this corner, so the bounds must be those of
    // the polygon mesh.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size))
        return fail("packing the Detour tile (too many vertices for one tile?)");
    const std::string bytes(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    // Detour allocated the buffer, so Detour's own function frees it, once the bytes have been
    // copied.
    dtFree(data);
    // If Detour refuses the tile, the mesh is null and the reason is already in result.error.
    result.mesh = NavMesh::fromTileData(bytes, result.error);
    return result;
}

} // namespace platform
