#include "NavFixture.h"
#include "platform/core/Transform.h"
#include "platform/math/Format.h"

using namespace platform;

namespace {

class Agents : public qmtest::NavFixture {
protected:
    NavMeshAgent* walker(const std::string& fields = "") {
        const std::string objects =
            std::string(qmtest::kTwoRooms) +
            R"(, { "name": "Walker", "position": [-5, 0, -3], "components": [
                                        { "type": "NavMeshAgent", "stoppingDistance": 1 )" +
            fields + " } ] }";
        if (!load(objects)) return nullptr;
        return findGameObject("Walker")->getComponent<NavMeshAgent>();
    }
};

TEST_F(Agents, WalksAroundTheWallAndStopsWithinItsStoppingDistanceAtRest) {
    NavMeshAgent* a = walker();
    ASSERT_TRUE(a) << errors;
    ASSERT_TRUE(a->isOnNavMesh());
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), 0);

    const Vector3 goal(5, 0, -3);
    ASSERT_TRUE(a->setDestination(goal));
    EXPECT_TRUE(a->pathPending()) << "planned at the next crowd step";
    steps(1);
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_GT(a->remainingDistance(), 12.f) << "the way through the doorway is longer than 10";
    EXPECT_GT(a->desiredVelocity().magnitude(), 3.f);

    float closest = 1e9f;
    bool passedDoor = false;
    for (int i = 0; i < 400; ++i) {
        steps(1);
        const Vector3 p = a->transform().position();
        if (std::abs(p.x) < 0.3f) passedDoor = passedDoor || (p.z > 2 && p.z < 4);
        closest = std::min(closest, Vector3::distance(p, goal));
    }
    EXPECT_TRUE(passedDoor);
    const float left = Vector3::distance(a->transform().position(), goal);
    EXPECT_LE(left, 1.05f) << toString(a->transform().position());
    EXPECT_GE(left, 0.7f) << "brakes before the end, not at it";
    EXPECT_EQ(a->velocity().sqrMagnitude(), 0) << "at rest exactly";
    EXPECT_LE(a->remainingDistance(), a->stoppingDistance);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);

    a->setDestination(Vector3(-5, 0, -3));
    EXPECT_TRUE(a->pathPending());
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete)
        << "the last plan's, until the next";
}

TEST_F(Agents, PausedAgentBrakesAndHoldsThenGoesOn) {
    NavMeshAgent* a = walker();
    ASSERT_TRUE(a) << errors;
    a->setDestination(Vector3(-5, 0, 3));
    steps(30);
    a->isStopped = true;
    steps(40);
    const Vector3 held = a->transform().position();
    EXPECT_EQ(a->velocity().sqrMagnitude(), 0);
    steps(10);
    EXPECT_EQ(a->transform().position(), held);
    EXPECT_TRUE(a->hasPath()) << "pausing keeps the path";
    a->isStopped = false;
    steps(10);
    EXPECT_GT(a->velocity().magnitude(), 0.5f);
}

TEST_F(Agents, WarpOffTheMeshLeavesTheAgentOffItAndRequestsFailQuietly) {
    NavMeshAgent* a = walker();
    ASSERT_TRUE(a) << errors;
    ASSERT_TRUE(a->warp(Vector3(5, 0, 3)));
    EXPECT_LT(Vector3::distance(a->transform().position(), Vector3(5, 0, 3)), 0.1f);
    EXPECT_FALSE(a->warp(Vector3(50, 0, 0)));
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->setDestination(Vector3(5, 0, 3)));
    EXPECT_FALSE(a->setDestination(Vector3(5, 0, 3)));
    EXPECT_EQ(log.count("a destination needs an agent placed on a navigation mesh"), 1)
        << "reported once per stay off the mesh";
    // Moving its transform back near the mesh places it again.
    a->transform().setPosition(Vector3(-5, 0, 0));
    steps(1);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->setDestination(Vector3(-5, 0, 3)));
}

TEST_F(Agents, GoalOnAnUnreachableIslandGivesAPartialPathThatEndsAtRest) {
    NavMeshAgent* a = walker();
    ASSERT_TRUE(a) << errors;
    a->setDestination(Vector3(20, 0, 0));
    steps(1);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
    steps(400);
    EXPECT_GT(a->transform().position().x, 8.f) << "walked to the reachable end";
    EXPECT_EQ(a->velocity().sqrMagnitude(), 0);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
    EXPECT_FALSE(a->setDestination(Vector3(50, 0, 0))) << "no mesh near the goal";
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathInvalid);
}

TEST_F(Agents, TransformMovedByOthersIsFollowedAndRotationIsLeftAloneWhenNotUpdated) {
    NavMeshAgent* a = walker(R"(, "updateRotation": false)");
    ASSERT_TRUE(a) << errors;
    const Quaternion start = a->transform().rotation();
    a->setDestination(Vector3(-5, 0, 3));
    steps(20);
    EXPECT_EQ(a->transform().rotation(), start);
    a->transform().setPosition(a->transform().position() + Vector3(0.3f, 0, 0));
    const Vector3 moved = a->transform().position();
    steps(1);
    EXPECT_LT(Vector3::distance(a->nextPosition(), moved), 0.2f)
        << "the agent continues from where its transform was put";
    a->updateRotation = true;
    steps(20);
    EXPECT_GT(Quaternion::angle(a->transform().rotation(), start), 1.f);
    a->setEnabled(false);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_TRUE(navdebug::agentPaths().empty());
}

TEST_F(Agents, DebugViewListsAgentsWithTheirCorners) {
    NavMeshAgent* a = walker();
    ASSERT_TRUE(a) << errors;
    a->setDestination(Vector3(5, 0, -3));
    steps(1);
    const auto paths = navdebug::agentPaths();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].agent, a);
    EXPECT_TRUE(paths[0].onNavMesh);
    EXPECT_EQ(paths[0].status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(paths[0].corners.size(), 3u);
    EXPECT_NEAR(paths[0].corners.back().x, 5, 0.05f);
}

} // namespace
