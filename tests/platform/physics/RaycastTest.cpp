#include "PhysicsFixture.h"

#include <cmath>

using namespace platform;
using namespace qmtest;

class Raycast : public PhysicsFixture {};

TEST_F(Raycast, ReportsTheNearestColliderWithPointNormalAndDistance) {
    box("Far", {0, 0, 10});
    box("Near", {0, 0, 5});
    box("Behind", {0, 0, -5});
    const auto hit =
        Physics::raycast({0, 0, 0}, Vector3::forward * 3); // direction length is ignored
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Near");
    EXPECT_NEAR(hit->distance, 4.5f, 1e-5f);
    EXPECT_TRUE(near(hit->point, {0, 0, 4.5f}));
    EXPECT_TRUE(near(hit->normal, Vector3::back));
    EXPECT_EQ(hit->transform(), &hit->collider->transform());

    EXPECT_FALSE(Physics::raycast({0, 0, 0}, Vector3::forward, 4.4f)) << "beyond maxDistance";
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, Vector3::forward, 4.5f)) << "maxDistance is inclusive";
}

TEST_F(Raycast, ShapesAreHitExactlyWhereTheyAre) {
    // A rotated, scaled box; a sphere scaled by its largest axis; capsules along each axis.
    GameObject& turned = object("Turned", {0, 0, 10});
    turned.transform().setRotation(Quaternion::euler(0, 45, 0));
    turned.transform().setLocalScale({2, 1, 2});
    turned.addComponent<BoxCollider>().setCenter({0, 1, 0});
    auto& ball = object("Ball", {10, 0, 0}).addComponent<SphereCollider>();
    ball.transform().setLocalScale({1, 3, 1});
    auto& pill = object("Pill", {0, 10, 0}).addComponent<CapsuleCollider>();
    pill.setDirection(0);
    pill.setHeight(4);

    struct Case {
        const char* what;
        Vector3 origin, direction;
        const char* name;
        float distance;
        Vector3 normal;
    };
    const float diagonal = std::sqrt(2.f); // from the turned box's middle to a corner
    const Case cases[] = {
        {"box face at 45 degrees",
         {0.3f, 1, 0},
         Vector3::forward,
         "Turned",
         10.3f - diagonal,
         {0.7071f, 0, -0.7071f}},
        {"box far face, raised by center",
         {-0.3f, 1.4f, 20},
         Vector3::back,
         "Turned",
         10.3f - diagonal,
         {-0.7071f, 0, 0.7071f}},
        {"sphere radius 0.5 x 3", {10, 10, 0}, Vector3::down, "Ball", 8.5f, Vector3::up},
        {"capsule side", {1.5f, 20, 0}, Vector3::down, "Pill", 9.5f, Vector3::up},
        {"capsule cap", {-10, 10, 0}, Vector3::right, "Pill", 8, Vector3::left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hit = Physics::raycast(c.origin, c.direction);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->gameObject().name(), c.name);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_TRUE(near(hit->normal, c.normal, 1e-3f));
    }
    EXPECT_FALSE(Physics::raycast({0, 1.6f, 0}, Vector3::forward)) << "above the raised box";
}

TEST_F(Raycast, HonoursTheLayerMask) {
    box("OnDefault", {0, 0, 2}, Vector3::one, 0);
    box("OnGround", {0, 0, 4}, Vector3::one, 8);
    box("OnIgnoreRaycast", {0, 0, 1}, Vector3::one, 2);
    struct Case {
        int mask;
        const char* expected;
    };
    const Case cases[] = {
        {Physics::DefaultRaycastLayers, "OnDefault"}, // skips layer 2
        {Physics::AllLayers, "OnIgnoreRaycast"},
        {1 << 8, "OnGround"},
        {(1 << 8) | 1, "OnDefault"},
        {1 << 9, nullptr},
        {0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const auto hit = Physics::raycast({0, 0, -5}, Vector3::forward, 100, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->gameObject().name(), c.expected);
    }
}

TEST_F(Raycast, TriggersAreSeenAsTheQueryAndTheGlobalSettingSay) {
    box("Trigger", {0, 0, 2}).setIsTrigger(true);
    box("Wall", {0, 0, 4});
    struct Case {
        bool global;
        QueryTriggerInteraction query;
        const char* expected;
    };
    const Case cases[] = {
        {true, QueryTriggerInteraction::UseGlobal, "Trigger"},
        {false, QueryTriggerInteraction::UseGlobal, "Wall"},
        {true, QueryTriggerInteraction::Ignore, "Wall"},
        {false, QueryTriggerInteraction::Collide, "Trigger"},
    };
    for (const Case& c : cases) {
        Physics::setQueriesHitTriggers(c.global);
        const auto hit =
            Physics::raycast({0, 0, 0}, Vector3::forward, 100, Physics::AllLayers, c.query);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->gameObject().name(), c.expected)
            << "global " << c.global << " query " << static_cast<int>(c.query);
    }
}

TEST_F(Raycast, ARayStartingInsideAColliderDoesNotHitIt) {
    auto& b = box("Box", {0, 0, 0}, {2, 2, 2});
    auto& s = object("Sphere", {0, 0, 20}).addComponent<SphereCollider>();
    s.setRadius(1);
    auto& c = object("Capsule", {0, 0, 40}).addComponent<CapsuleCollider>();
    box("Behind", {0, 0, 60});
    (void)b;
    (void)c;
    for (const float z : {0.f, 20.f, 40.f}) {
        const auto hit = Physics::raycast({0, 0.2f, z}, Vector3::forward, 1000);
        ASSERT_TRUE(hit);
        EXPECT_GT(hit->point.z, z + 1) << "from inside the collider at z " << z;
    }
    const auto down = Physics::raycast({0, 0.2f, 40}, Vector3::down, 10);
    EXPECT_FALSE(down) << "inside the capsule, leaving through its lower cap";
}

TEST_F(Raycast, MeshTrianglesAreHitFromTheFrontOnly) {
    // One quad facing up (clockwise seen from above), one unit square around the origin.
    writeAsset("meshes/quad.mesh.json", R"({ "vertices": [[-1,0,-1],[-1,0,1],[1,0,1],[1,0,-1]],
                                             "triangles": [0,1,2, 0,2,3] })");
    GameObject& go = object("Quad", {0, 1, 0});
    go.transform().setLocalScale({3, 1, 3});
    go.addComponent<MeshCollider>().setMesh({"meshes/quad.mesh.json"});

    const auto fromAbove = Physics::raycast({2.5f, 5, 0}, Vector3::down);
    ASSERT_TRUE(fromAbove) << "inside the quad once scaled by 3";
    EXPECT_NEAR(fromAbove->distance, 4, 1e-5f);
    EXPECT_TRUE(near(fromAbove->normal, Vector3::up));
    EXPECT_FALSE(Physics::raycast({0, -5, 0}, Vector3::up)) << "the back face";
    EXPECT_FALSE(Physics::raycast({3.5f, 5, 0}, Vector3::down)) << "beside it";
}

TEST_F(Raycast, ConvexMeshIsItsHull) {
    writeAsset("meshes/cube.mesh.json", R"({ "vertices": [[-1,-1,-1],[1,-1,-1],[1,1,-1],[-1,1,-1],
                                                         [-1,-1,1],[1,-1,1],[1,1,1],[-1,1,1],[0,0,0]],
                                             "triangles": [0,1,2] })");
    auto& hull = object("Hull", {0, 0, 5}).addComponent<MeshCollider>();
    hull.setMesh({"meshes/cube.mesh.json"});
    hull.setConvex(true);
    const auto hit = Physics::raycast({0, 0.5f, 0}, Vector3::forward);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4, 1e-3f);
    EXPECT_TRUE(near(hit->normal, Vector3::back, 1e-3f));
    EXPECT_FALSE(Physics::raycast({0, 0.5f, 5}, Vector3::forward, 10)) << "from inside";
}

TEST_F(Raycast, SeesTransformsWrittenSinceTheLastStep) {
    auto& b = box("Box", {0, 0, 5});
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, Vector3::forward));
    b.transform().setPosition({10, 0, 5});
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, Vector3::forward));
    b.transform().setLocalScale({30, 1, 1});
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, Vector3::forward)) << "scaled out to reach the ray";
    b.setSize({0.01f, 1, 1});
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, Vector3::forward)) << "resized";

    GameObject& parent = object("Parent", {0, 0, 0});
    GameObject& child = object("Child", {0, 0, 20}, 0, &parent.transform());
    child.addComponent<SphereCollider>();
    parent.transform().setPosition({0, 50, 0});
    const auto hit = Physics::raycast({0, 50, 0}, Vector3::forward);
    ASSERT_TRUE(hit) << "moving a parent moves its child's collider";
    EXPECT_EQ(hit->collider->gameObject().name(), "Child");
    child.SetActive(false);
    EXPECT_FALSE(Physics::raycast({0, 50, 0}, Vector3::forward));
}

TEST_F(Raycast, ChildCollidersOfABodyAreHitAsPartsOfIt) {
    GameObject& root = object("Cart", {0, 0, 10});
    auto& body = root.addComponent<Rigidbody>();
    body.setUseGravity(false);
    GameObject& wheel = object("Wheel", {0, 0, -1}, 0, &root.transform());
    wheel.addComponent<SphereCollider>().setRadius(0.25f);
    root.addComponent<BoxCollider>().setCenter({0, 2, 0});

    auto hit = Physics::raycast({0, 0, 0}, Vector3::forward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Wheel");
    EXPECT_NEAR(hit->distance, 8.75f, 1e-4f);
    EXPECT_EQ(hit->rigidbody(), &body);
    hit = Physics::raycast({0, 2, 0}, Vector3::forward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Cart");

    root.transform().setPosition({0, 0, 20});
    hit = Physics::raycast({0, 0, 0}, Vector3::forward);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 18.75f, 1e-4f) << "the body's transform moves its parts";
}

TEST_F(Raycast, RaycastAllListsEveryColliderNearestFirst) {
    box("C", {0, 0, 9});
    box("A", {0, 0, 3});
    box("B", {0, 0, 6}).setIsTrigger(true);
    const auto hits = Physics::raycastAll({0, 0, 0}, Vector3::forward);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "A");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "B");
    EXPECT_EQ(hits[2].collider->gameObject().name(), "C");
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, Vector3::forward, 7, Physics::AllLayers,
                                  QueryTriggerInteraction::Ignore)
                  .size(),
              1u);
}

TEST_F(Raycast, SphereCastReportsTheFirstTouchButNotWhatItStartsIn) {
    floor();
    box("Post", {0, 0.5f, 0}, {0.2f, 1, 0.2f});
    auto hit = Physics::sphereCast({3, 5, 0}, 0.5f, Vector3::down);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Floor");
    EXPECT_NEAR(hit->distance, 4.5f, 0.01f);
    EXPECT_TRUE(near(hit->normal, Vector3::up, 0.01f));
    EXPECT_TRUE(near(hit->point, {3, 0, 0}, 0.01f));

    hit = Physics::sphereCast({-5, 0.5f, 0}, 0.3f, Vector3::right, 20);
    ASSERT_TRUE(hit) << "starts touching the floor, which is not reported";
    EXPECT_EQ(hit->collider->gameObject().name(), "Post");
    EXPECT_NEAR(hit->distance, 4.6f, 0.01f);
}

TEST_F(Raycast, UnusableRaysHitNothing) {
    box("Box", {0, 0, 0}, {100, 100, 100});
    const float nan = std::nanf("");
    struct Case {
        Vector3 origin, direction;
        float maxDistance;
    };
    const Case cases[] = {
        {{0, 0, -100}, Vector3::zero, 1000},      {{0, 0, -100}, Vector3::forward, -1},
        {{0, 0, -100}, Vector3::forward, 0},      {{0, 0, -100}, Vector3::forward, nan},
        {{nan, 0, -100}, Vector3::forward, 1000}, {{0, 0, -100}, {nan, 0, 1}, 1000},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Physics::raycast(c.origin, c.direction, c.maxDistance));
    EXPECT_TRUE(Physics::raycast({0, 0, -100}, Vector3::forward)) << "an infinite ray is fine";
}

// A sphere of radius 0.25 swept along -x at a unit box: the distance its centre travels, exact
// for faces, edges and corners (Bullet's margins made edge hits 1.7 cm short).
TEST_F(Raycast, SphereCastDistanceIsExactAtFacesEdgesAndCorners) {
    box("Box", {0, 0, 0});
    struct Case {
        const char* name;
        Vector3 origin;
        float distance;
        Vector3 point;
    };
    const float edge = 1.5f - std::sqrt(0.25f * 0.25f - 0.1f * 0.1f);
    const float corner = 1.5f - std::sqrt(0.25f * 0.25f - 2 * 0.1f * 0.1f);
    const Case cases[] = {
        {"face", {2, 0, 0}, 1.25f, {0.5f, 0, 0}},
        {"edge", {2, 0.6f, 0}, edge, {0.5f, 0.5f, 0}},
        {"corner", {2, 0.6f, 0.6f}, corner, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = Physics::sphereCast(c.origin, 0.25f, Vector3::left, 10);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_TRUE(near(hit->point, c.point, 1e-4f));
        EXPECT_TRUE(Physics::sphereCast(c.origin, 0.25f, Vector3::left, hit->distance))
            << "maxDistance is inclusive";
        EXPECT_FALSE(Physics::sphereCast(c.origin, 0.25f, Vector3::left, hit->distance - 1e-3f));
    }
    EXPECT_FALSE(Physics::sphereCast({2, 0.8f, 0}, 0.25f, Vector3::left, 10)) << "passes over";
    EXPECT_FALSE(Physics::sphereCast({0.6f, 0.6f, 0}, 0.25f, Vector3::left, 10))
        << "overlapping the edge at the start";

    GameObject& ball = object("Ball", {0, 0, 5});
    ball.addComponent<SphereCollider>().setRadius(0.5f);
    GameObject& pill = object("Pill", {0, 0, -5});
    pill.addComponent<CapsuleCollider>(); // radius 0.5, height 2 along y
    auto hit = Physics::sphereCast({3, 0.3f, 5}, 0.25f, Vector3::left, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3 - std::sqrt(0.75f * 0.75f - 0.09f), 1e-4f);
    hit = Physics::sphereCast({3, 0.9f, -5}, 0.25f, Vector3::left, 10);
    ASSERT_TRUE(hit) << "the capsule's cap";
    EXPECT_NEAR(hit->distance, 3 - std::sqrt(0.75f * 0.75f - 0.4f * 0.4f), 1e-4f);
}
