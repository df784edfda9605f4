/*
 * Builds navigation meshes from small scenes and checks them through path queries, the log and the
 * files left on disk. The tests share one course: write and load a scene, then look at its surface
 * or at the current mesh. Tests that load more than once unload in between, because scenes are
 * loaded additively and a second one would join the first. The cache tests also edit or copy the
 * saved file between two loads, and watch whether the next load uses it or builds again. There the
 * polygon count of the first build is the reference.
 */
#include "NavFixture.h"
#include "platform/core/Files.h"
#include "platform/navigation/NavMeshCache.h"

#include <cstring>
#include <filesystem>
#include <functional>

using namespace platform;

namespace {

class NavMeshBuilding : public qmtest::NavFixture {};

// A cache file is a 40-byte header (its hash at byte 16) and a Detour tile, whose 100-byte header
// holds polyCount at byte 24, vertCount at 28 and maxLinkCount at 32; the vertices (12 bytes
// each), the polygons (32: first link, then vertex indices), the links (12) and the detail meshes
// (12: vertex base, triangle base, vertex count, triangle count) follow.
constexpr std::size_t kCacheHeaderBytes = 40;
constexpr std::size_t kTileHeaderBytes = 100;

// Copies the bytes instead of casting the pointer, since a value inside a string need not be
// aligned for its type. Nothing is range-checked: at + sizeof(T) must lie within the string.
template <class T> T peek(const std::string& b, std::size_t at) {
    T v;
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}
// Places the same demand on the offset as peek. T decides how many bytes are overwritten, so
// callers name it: 0xfff0 alone is an int and would write four bytes, two of them over the next
// vertex index.
template <class T> void poke(std::string& b, std::size_t at, T v) {
    std::memcpy(b.data() + at, &v, sizeof v);
}
// Changes the tile of a cache file and writes the header again to match.
void resign(std::string& file, const std::function<void(std::string&)>& change) {
    // The change works on a copy without the file header, so its offsets count from the start of
    // the tile and not of the file.
    std::string tile = file.substr(kCacheHeaderBytes);
    change(tile);
    // The hash is carried over from the old header, so the file still claims to be for the same
    // geometry. With another hash it could be turned down as stale, and the tile check would not
    // be what the test exercises.
    file = navMeshCacheBytes(peek<std::uint64_t>(file, 16), tile);
}

// Distance from a point to the mesh surface below or above it.
float offMesh(const NavMesh& mesh, Vector3 p) {
    Vector3 hit;
    // A miss within 0.5 becomes a huge distance, so a caller's EXPECT_LT fails without a separate
    // check for "not found".
    return mesh.samplePosition(p, 0.5f, hit) ? Vector3::distance(p, hit) : 1e9f;
}

// WallA covers z -5 to 2 and WallB z 4 to 5, so the gap between them is the only link between the
// rooms. Both end points sit at z = -3, behind WallA, which forces a detour.
TEST_F(NavMeshBuilding, MarkedCollidersBuildAMeshWhosePathsLeadThroughTheDoorway) {
    ASSERT_TRUE(load(qmtest::kTwoRooms)) << errors;
    const auto mesh = currentNavMesh();
    ASSERT_TRUE(mesh);
    EXPECT_GT(mesh->polygonCount(), 0);
    EXPECT_TRUE(log.contains(LogLevel::Info, "Nav.scene.json: NavMesh: navigation mesh: "));
    // The x limits are the outer edges of the floors: -10 for the main one and 20 + 2 = 22 for the
    // island. A mesh on top of the walls, which reach y = 3, would break the limit on y.
    const NavMeshBounds b = mesh->bounds();
    EXPECT_GE(b.min.x, -10.f);
    EXPECT_LE(b.max.x, 22.f);
    EXPECT_NEAR(b.max.y, 0, 0.2f) << "floor tops at 0; walls are not walked on";

    NavMeshPath path;
    ASSERT_TRUE(calculatePath(Vector3(-5, 0, -3), Vector3(5, 0, -3), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u) << "a straight line would cross the wall";
    EXPECT_NEAR(path.corners.front().x, -5, 0.01f);
    EXPECT_NEAR(path.corners.back().x, 5, 0.01f);
    bool throughDoor = false;
    for (const Vector3& c : path.corners) {
        EXPECT_LT(offMesh(*mesh, c), 0.1f) << toString(c) << " lies on the mesh";
        // The path has to bend around a wall end, so a corner is expected close to x = 0 with its
        // z inside the doorway. One such corner is enough.
        if (std::abs(c.x) < 1 && c.z > 2 && c.z < 4) throughDoor = true;
    }
    EXPECT_TRUE(throughDoor);
    // The unmarked box at (-5, 0.5, 0) is not an obstacle: the floor under it is walkable.
    EXPECT_LT(offMesh(*mesh, Vector3(-5, 0, 0)), 0.1f);
}

// Partial still counts as found: the call returns true and gives corners, but the status tells
// that the goal was not reached. Only an end point with no mesh near it makes the call return
// false.
TEST_F(NavMeshBuilding, PathStatusIsCompletePartialOrInvalid) {
    ASSERT_TRUE(load(qmtest::kTwoRooms)) << errors;
    struct Case {
        const char* what;
        Vector3 from, to;
        bool found;
        NavMeshPathStatus status;
        std::size_t minCorners;
    };
    const Case cases[] = {
        {"same room", {-5, 0, -3}, {-2, 0, 3}, true, NavMeshPathStatus::PathComplete, 2},
        {"start at the goal", {-5, 0, -3}, {-5, 0, -3}, true, NavMeshPathStatus::PathComplete, 1},
        {"goal on the island", {-5, 0, 0}, {20, 0, 0}, true, NavMeshPathStatus::PathPartial, 2},
        {"start far off the mesh",
         {-5, 10, 0},
         {5, 0, 0},
         false,
         NavMeshPathStatus::PathInvalid,
         0},
        {"goal far off the mesh", {-5, 0, 0}, {50, 0, 0}, false, NavMeshPathStatus::PathInvalid, 0},
    };
    for (const Case& c : cases) {
        NavMeshPath path;
        // A leftover corner shows whether a failed call clears the path. Without it, an untouched
        // path would look the same as an emptied one.
        path.corners = {Vector3(9, 9, 9)}; // always overwritten
        EXPECT_EQ(calculatePath(c.from, c.to, path), c.found) << c.what;
        EXPECT_EQ(path.status, c.status) << c.what;
        EXPECT_GE(path.corners.size(), c.minCorners) << c.what;
        // The minimum of 0 corners holds for a path of any length, so emptiness needs its own
        // check.
        if (!c.found) {
            EXPECT_TRUE(path.corners.empty()) << c.what;
        }
    }
    // The table sees only status and corner count. This checks where the path ends: the main floor
    // stops at x = 10 and the island starts at 18, so a last corner below 10 is on the near side.
    NavMeshPath partial;
    calculatePath(Vector3(-5, 0, 0), Vector3(20, 0, 0), partial);
    EXPECT_LT(partial.corners.back().x, 10.f) << "a partial path ends on the reachable side";
}

// A mesh that cannot be built does not fail the scene: load still returns it, no current mesh
// exists, and the log names the scene, the object and the reason.
TEST_F(NavMeshBuilding, UnbuildableMeshesAreReportedWithWhatAndWhere) {
    struct Case {
        const char* what;
        std::string objects, settings, message;
    };
    // The floor that is too small measures 0.5 by 0.5. Keeping the agent's centre 0.5 away from
    // each edge would take a floor more than 1 wide, so nothing remains.
    const Case cases[] = {
        {"nothing marked", R"({ "name": "Floor", "components": [ { "type": "BoxCollider" } ] })",
         "{}", "no walkable geometry"},
        {"only obstacles", R"({ "name": "Wall", "components": [ { "type": "BoxCollider" },
            { "type": "NavMeshSource", "area": "NotWalkable" } ] })",
         "{}", "no walkable geometry"},
        {"a flat box of no size",
         R"({ "name": "Floor", "components": [ { "type": "BoxCollider", "size": [0, 0, 0] },
            { "type": "NavMeshSource" } ] })",
         "{}", "the walkable geometry is degenerate"},
        {"a floor smaller than the agent",
         R"({ "name": "Floor", "scale": [0.5, 0.2, 0.5], "components": [
            { "type": "BoxCollider", "center": [0, -0.5, 0] }, { "type": "NavMeshSource" } ] })",
         "{}", "nothing walkable is left once the agent radius 0.5"},
        {"bad settings", qmtest::kTwoRooms, R"({ "cellSize": 0 })", "cellSize must be above 0"},
    };
    for (const Case& c : cases) {
        // Errors of the previous case would otherwise satisfy the checks of this one.
        log.clear();
        ASSERT_TRUE(load(c.objects, c.settings)) << c.what << errors;
        EXPECT_FALSE(currentNavMesh()) << c.what;
        EXPECT_TRUE(log.contains(LogLevel::Error,
                                 "Nav.scene.json: NavMesh: navigation mesh cannot be built"))
            << c.what;
        EXPECT_TRUE(log.contains(LogLevel::Error, c.message)) << c.what << ": " << c.message;
        unload();
    }
}

// The first load builds and saves, the second must read that file, and then each damage is applied
// to it in turn. A damaged file costs a warning and a rebuild, never a different mesh.
TEST_F(NavMeshBuilding, MeshComesFromTheCacheAndADamagedCacheIsRebuiltNotTrusted) {
    ASSERT_TRUE(load(qmtest::kTwoRooms)) << errors;
    ASSERT_FALSE(surface()->builtFromCache());
    const int polygons = surface()->polygonCount();
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(data.path() / "navmesh"))
        files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    unload();

    ASSERT_TRUE(load(qmtest::kTwoRooms)) << errors;
    EXPECT_TRUE(surface()->builtFromCache());
    EXPECT_EQ(surface()->polygonCount(), polygons);
    unload();

    const auto good = std::filesystem::file_size(files[0]);
    struct Damage {
        const char* what;
        std::function<void(std::string&)> apply;
        const char* why;
    };
    // The first four entries leave the header as it was or break it, so the outer checks catch
    // them. The later ones go through resign, which makes the header match the altered tile.
    const Damage damages[] = {
        {"truncated", [](std::string& b) { b.resize(b.size() / 2); },
         "bytes of mesh where its header says"},
        {"a flipped byte", [](std::string& b) { b[b.size() - 7] ^= 0x5a; },
         "its checksum does not match"},
        {"too short", [](std::string& b) { b.resize(10); }, "shorter than its header"},
        {"another format", [](std::string& b) { b[0] = 'X'; }, "not a navigation mesh cache"},
        // Signed again, as a file written with these bytes would be: only the tile check stands
        // between them and Detour.
        {"a vertex count beyond the tile's bytes",
         [](std::string& b) {
             // 1000 more vertices would take 12000 more bytes than the tile has.
             resign(b, [](std::string& tile) { poke<int>(tile, 28, peek<int>(tile, 28) + 1000); });
         },
         "bytes where its counts make"},
        {"a polygon naming a vertex outside the tile",
         [](std::string& b) {
             resign(b, [](std::string& tile) {
                 // The vertex count is read first because the polygons start right after the
                 // vertices. The extra 4 skips the polygon's first link and lands on its first
                 // vertex index, which becomes 65520.
                 const int vertCount = peek<int>(tile, 28);
                 poke<unsigned short>(tile, kTileHeaderBytes + 12 * vertCount + 4, 0xfff0);
             });
         },
         "names a vertex outside the tile"},
        // Found by fuzzing: either one made Detour's nearest-point query read through null.
        {"a vertex far outside the tile's box",
         [](std::string& b) {
             // Overwrites the x of the first vertex, which directly follows the tile header.
             resign(b, [](std::string& tile) { poke<float>(tile, kTileHeaderBytes, 1e30f); });
         },
         "a vertex of the tile lies outside its bounds"},
        {"a polygon whose detail mesh has no triangles",
         [](std::string& b) {
             resign(b, [](std::string& tile) {
                 // Steps over the vertices, polygons and links to the first detail mesh. Within
                 // it, two 4-byte bases and the 1-byte vertex count come before the triangle
                 // count, hence offset 9.
                 const std::size_t detail = kTileHeaderBytes + 12 * peek<int>(tile, 28) +
                                            32 * peek<int>(tile, 24) + 12 * peek<int>(tile, 32);
                 tile[detail + 9] = 0; // the first detail mesh's triangle count
             });
         },
         "has no outline"},
    };
    for (const Damage& d : damages) {
        // Every round starts from a good file, because the load of the round before has replaced
        // the damaged one. The size check at the end of the loop guards this.
        std::string bytes = *readFile(files[0]);
        d.apply(bytes);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before load reads the file.
        std::ofstream(files[0], std::ios::binary | std::ios::trunc) << bytes;
        log.clear();
        ASSERT_TRUE(load(qmtest::kTwoRooms)) << errors;
        EXPECT_FALSE(surface()->builtFromCache()) << d.what;
        EXPECT_EQ(surface()->polygonCount(), polygons) << d.what;
        EXPECT_TRUE(log.contains(LogLevel::Warning, "is damaged (")) << d.what;
        EXPECT_TRUE(log.contains(LogLevel::Warning, d.why)) << d.what;
        EXPECT_EQ(std::filesystem::file_size(files[0]), good)
            << d.what << ": replaced by a good file";
        unload();
    }
}

// The bake is a byte copy of the cache file, placed where bakedNavMeshFile points. Each case then
// starts without a cache folder, so the bake is the only file a load could use.
TEST_F(NavMeshBuilding, ABakeOfTheSameGeometryServesAFreshDataFolderAndAStaleOneIsBuiltOver) {
    ASSERT_TRUE(load(qmtest::kTwoRooms)) << errors;
    const int polygons = surface()->polygonCount();
    const auto cached = data.path() / "navmesh";
    const auto baked = bakedNavMeshFile(assets.path(), "Nav");
    std::filesystem::create_directories(baked.parent_path());
    std::filesystem::copy_file(std::filesystem::directory_iterator(cached)->path(), baked);
    unload();

    struct Case {
        const char* what;
        const char* settings;
        std::function<void()> before;
        bool fromCache;
        const char* warning; // empty: none
    };
    // The damaged bake has to come last: nothing restores the file, so a case after it would start
    // from broken bytes.
    const Case cases[] = {
        {"the same geometry", "{}", [] {}, true, ""},
        {"other settings: stale", R"({ "agentRadius": 0.4 })", [] {}, false, ""},
        {"a damaged bake", "{}",
         [&] {
             std::string bytes = *readFile(baked);
             bytes[bytes.size() - 7] ^= 0x5a;
             std::ofstream(baked, std::ios::binary | std::ios::trunc) << bytes;
         },
         false, "the baked file"},
    };
    for (const Case& c : cases) {
        // Removes what the last case may have cached. Otherwise a rebuild could be answered from
        // the cache and the bake would not be tested.
        std::filesystem::remove_all(cached);
        c.before();
        log.clear();
        ASSERT_TRUE(load(qmtest::kTwoRooms, c.settings)) << c.what << errors;
        EXPECT_EQ(surface()->builtFromCache(), c.fromCache) << c.what;
        EXPECT_GT(surface()->polygonCount(), 0) << c.what;
        // Another agent radius may give another number of polygons, so the count is compared only
        // when the bake was used.
        if (c.fromCache) {
            EXPECT_EQ(surface()->polygonCount(), polygons) << c.what;
        }
        EXPECT_EQ(std::filesystem::exists(cached), !c.fromCache)
            << c.what << ": a build is cached, a bake needs no copy";
        // A stale bake is built over silently, since changed settings are no fault. A damaged one
        // has to be named in a warning.
        if (*c.warning) {
            EXPECT_TRUE(log.contains(LogLevel::Warning, c.warning)) << c.what;
        } else {
            EXPECT_FALSE(log.contains(LogLevel::Warning, "")) << c.what;
        }
        unload();
    }
}

TEST_F(NavMeshBuilding, ObjWritesEveryTriangleOfTheSurface) {
    ASSERT_TRUE(load(qmtest::kTwoRooms)) << errors;
    const auto mesh = currentNavMesh();
    const std::string obj = mesh->toObj();
    const std::size_t triangles = mesh->triangles().size() / 3;
    ASSERT_GT(triangles, 0u);
    std::size_t v = 0, f = 0;
    // Looks at the two characters after each newline, so a "v " or "f " on the very first line
    // would not be counted. After a final newline, at + 1 equals the length, which compare still
    // accepts.
    for (std::size_t at = 0; (at = obj.find('\n', at)) != std::string::npos; ++at) {
        if (obj.compare(at + 1, 2, "v ") == 0) ++v;
        if (obj.compare(at + 1, 2, "f ") == 0) ++f;
    }
    // Triangles do not share vertices in the output: 10 triangles would give 30 "v" lines and 10
    // "f" lines.
    EXPECT_EQ(v, triangles * 3);
    EXPECT_EQ(f, triangles);
    EXPECT_EQ(navdebug::meshTriangles().size(), triangles * 3);
}

} // namespace
