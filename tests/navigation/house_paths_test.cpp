#include "platform/core/Find.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshQueries.h"
#include "platform/navigation/NavMeshSurface.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <cmath>
#include <gmock/gmock.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using platform::Vector3;

// The floor plan of docs/house.md: the rooms (x0, x1, z0, z1) and the doors between them.
struct Room {
    const char* name;
    float x0, x1, z0, z1;
};
const Room kRooms[] = {
    {"hall", -10, 10, -2, 1},   {"laundry", -10, -3, -8, -2},  {"kitchen", -3, 4, -8, -2},
    {"dining", 4, 10, -8, -2},  {"bedroom", -10, 1, 1, 8},     {"living", 1, 10, 1, 8},
    {"garden", -10, 10, 8, 18}, {"driveway", -18, -10, -4, 3},
};
struct Door {
    Vector3 centre;
    const char *a, *b;
};
const Door kDoors[] = {
    {{-10, 0, -0.6f}, "hall", "driveway"}, {{-6.4f, 0, -2}, "hall", "laundry"},
    {{0.6f, 0, -2}, "hall", "kitchen"},    {{4, 0, -5}, "kitchen", "dining"},
    {{7, 0, -2}, "hall", "dining"},        {{-4.4f, 0, 1}, "hall", "bedroom"},
    {{3.7f, 0, 1}, "hall", "living"},      {{7.6f, 0, 8}, "living", "garden"},
};
struct Anchor {
    const char* name;
    Vector3 at;
    bool occupied; // a prop stands on it; paths end in front of it
};
const Anchor kAnchors[] = {
    {"car boot", {-17.6f, 0, -0.5f}, false},
    {"kitchen counter", {0.5f, 0, -6.4f}, false},
    {"mother in the kitchen", {-1.5f, 0, -5}, false},
    {"dirty laundry basket", {-7, 0, 5.5f}, false},
    {"washing machine front", {-8.5f, 0, -6.2f}, false},
    {"drying line", {0, 0, 12.2f}, false},
    {"dinner plates", {2.5f, 0, -6.4f}, false},
    {"dining table side", {7, 0, -3.7f}, false},
    {"sofa front", {5.5f, 0, 5.7f}, false},
    {"television", {5.5f, 0, 1.6f}, true},
    {"start of level 1", {-8.5f, 0, -0.6f}, false},
    {"start of level 2", {-5, 0, 4}, false},
    {"start of level 3", {-1, 0, -0.5f}, false},
    {"start of level 4", {1, 0, -4}, false},
    {"start of level 5", {3.7f, 0, -0.5f}, false},
};

float flat(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

const char* roomOf(Vector3 p) {
    for (const Room& r : kRooms)
        if (p.x >= r.x0 && p.x <= r.x1 && p.z >= r.z0 && p.z <= r.z1) return r.name;
    return "";
}

// The length a person would walk: straight across a room, from door centre to door centre
// between rooms (shortest over the door graph).
float plannedLength(Vector3 from, Vector3 to) {
    const std::string start = roomOf(from), goal = roomOf(to);
    if (start == goal) return flat(from, to);
    constexpr std::size_t n = std::size(kDoors);
    std::vector<float> dist(n, std::numeric_limits<float>::infinity());
    std::vector<bool> done(n, false);
    for (std::size_t i = 0; i < n; ++i)
        if (start == kDoors[i].a || start == kDoors[i].b) dist[i] = flat(from, kDoors[i].centre);
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t round = 0; round < n; ++round) {
        std::size_t u = n;
        for (std::size_t i = 0; i < n; ++i)
            if (!done[i] && (u == n || dist[i] < dist[u])) u = i;
        if (u == n || std::isinf(dist[u])) break;
        done[u] = true;
        if (goal == kDoors[u].a || goal == kDoors[u].b)
            best = std::min(best, dist[u] + flat(kDoors[u].centre, to));
        for (std::size_t v = 0; v < n; ++v) {
            const bool shareRoom = std::string(kDoors[u].a) == kDoors[v].a ||
                                   std::string(kDoors[u].a) == kDoors[v].b ||
                                   std::string(kDoors[u].b) == kDoors[v].a ||
                                   std::string(kDoors[u].b) == kDoors[v].b;
            if (!done[v] && shareRoom)
                dist[v] = std::min(dist[v], dist[u] + flat(kDoors[u].centre, kDoors[v].centre));
        }
    }
    return best;
}

float walked(const platform::NavMeshPath& path) {
    float length = 0;
    for (std::size_t i = 1; i < path.corners.size(); ++i)
        length += flat(path.corners[i - 1], path.corners[i]);
    return length;
}

// The level scene with its environment shown, as a level starts it: the mesh builds from it.
class HousePaths : public qmtest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(engine->scenes().loadNow("House", platform::LoadSceneMode::Additive).ok());
        platform::GameObject* env = platform::findGameObject("Environment");
        ASSERT_NE(env, nullptr);
        env->SetActive(true);
        surface = env->getComponentInChildren<platform::NavMeshSurface>(true);
        ASSERT_NE(surface, nullptr);
        ASSERT_GT(surface->polygonCount(), 0);
    }
    platform::NavMeshSurface* surface = nullptr;
};

// The walkable floors are the plan's: the driveway's west edge, the house's south wall, its east
// wall and the garden fence bound the mesh, each less the agent's radius; nothing stands higher
// than the patio's step.
TEST_F(HousePaths, TheMeshCoversThePlanAndNothingBeyondIt) {
    const auto mesh = platform::currentNavMesh();
    ASSERT_NE(mesh, nullptr);
    const platform::NavMeshBounds b = mesh->bounds();
    constexpr float kCell = 0.15f; // the outline is traced on the voxel grid
    EXPECT_NEAR(b.min.x, -18 + 0.3f, kCell);
    EXPECT_NEAR(b.min.z, -7.9f + 0.3f, kCell);
    EXPECT_NEAR(b.max.x, 9.9f - 0.3f, kCell);
    EXPECT_NEAR(b.max.z, 17.95f - 0.3f, kCell);
    EXPECT_LT(b.max.y, 0.1f + 0.1f);
}

TEST_F(HousePaths, EveryAnchorIsFreeFloorOnTheMesh) {
    for (const Anchor& a : kAnchors) {
        if (a.occupied) continue;
        platform::NavMeshPath path;
        ASSERT_TRUE(platform::calculatePath(a.at, a.at, path)) << a.name;
        ASSERT_FALSE(path.corners.empty()) << a.name;
        // An anchor under furniture or too near a wall snaps away to the nearest walkable point.
        EXPECT_LT(flat(path.corners.front(), a.at), 0.05f)
            << a.name << " is not walkable floor: the mesh's nearest point is "
            << path.corners.front().x << ", " << path.corners.front().z;
    }
}

TEST_F(HousePaths, EveryPairOfAnchorsIsJoinedByAPathNoLongerThanTheWalkThroughTheDoors) {
    constexpr float kDetour = 1.5f; // furniture may bend a path, never send it round the house
    constexpr float kOccupiedReach = 0.8f; // how far in front of its prop a path may end
    for (const Anchor& from : kAnchors) {
        for (const Anchor& to : kAnchors) {
            if (&from == &to) continue;
            SCOPED_TRACE(std::string(from.name) + " -> " + to.name);
            platform::NavMeshPath path;
            ASSERT_TRUE(platform::calculatePath(from.at, to.at, path));
            ASSERT_EQ(path.status, platform::NavMeshPathStatus::PathComplete);
            EXPECT_LT(flat(path.corners.back(), to.at), to.occupied ? kOccupiedReach : 0.05f);
            const float planned = plannedLength(from.at, to.at);
            EXPECT_LE(walked(path), kDetour * planned) << "planned " << planned;
        }
    }
}

} // namespace
