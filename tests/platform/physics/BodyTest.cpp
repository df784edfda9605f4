/*
 * Checks how rigid bodies move, by stepping the simulation a known number of times and comparing
 * pose and velocity with values worked out by hand. Each test places objects, sets up their bodies
 * and calls steps, where 50 steps make one second. Changes such as forces take effect in the next
 * step, so many checks come in pairs around a single one. Later tests cover what happens as bodies
 * are switched off, lose their colliders' parent body or come from scene data.
 */
#include "PhysicsFixture.h"
#include "platform/core/SceneManager.h"

#include <gmock/gmock.h>

using namespace platform;
using namespace qmtest;

class Body : public PhysicsFixture {
protected:
    // Adds the collider before the body. With the default size it is a unit cube, so it rests with
    // its centre 0.5 above the floor.
    Rigidbody& crate(Vector3 position, Vector3 size = Vector3::one) {
        GameObject& go = object("Crate", position);
        go.addComponent<BoxCollider>().setSize(size);
        return go.addComponent<Rigidbody>();
    }
};

// Adding up each step's new speed times 0.02 s gives a fall of 9.81 * 0.0004 * 1275 = 5.003 m,
// where the exact formula gives 4.905 m. The tolerance of 0.15 on the height leaves room for such
// stepping error.
TEST_F(Body, FallsUnderGravityAndComesToRestOnTheFloor) {
    floor();
    Rigidbody& rb = crate({0, 10, 0});
    steps(50); // 1 s of free fall
    EXPECT_NEAR(rb.velocity().y, -9.81f, 0.01f);
    EXPECT_NEAR(rb.transform().position().y, 10 - 0.5f * 9.81f, 0.15f);
    steps(150);
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.02f) << "resting on the floor's top face";
    EXPECT_NEAR(rb.velocity().magnitude(), 0, 0.05f);
    EXPECT_LT(Quaternion::angle(rb.transform().rotation(), Quaternion::identity), 0.5f)
        << "landed flat stays flat";
}

// Gravity points along z here, so the result cannot be confused with the default downward pull.
// The second body proves that it is opted out, then opted in again: one step adds 5 * 0.02 = 0.1.
TEST_F(Body, WorldGravityAndUseGravity) {
    Rigidbody& a = crate({0, 0, 0});
    Rigidbody& b = crate({5, 0, 0});
    b.setUseGravity(false);
    Physics::setGravity({0, 0, 5});
    EXPECT_TRUE(near(Physics::gravity(), {0, 0, 5}));
    steps(50);
    EXPECT_NEAR(a.velocity().z, 5, 0.01f);
    EXPECT_TRUE(near(b.velocity(), Vector3::zero));
    EXPECT_TRUE(near(b.transform().position(), {5, 0, 0}));
    b.setUseGravity(true);
    steps(1);
    EXPECT_NEAR(b.velocity().z, 0.1f, 1e-4f);
}

// For 10 units on 2 kg the expected changes are 0.1, 0.2, 5 and 10. Force and Impulse divide by
// the mass, and Force and Acceleration multiply by the step.
TEST_F(Body, ForceModesChangeVelocityOnTheNextStep) {
    struct Case {
        ForceMode mode;
        float expected; // velocity change along x of a 2 kg body in one 0.02 s step
    };
    const Case cases[] = {
        {ForceMode::Force, 10 / 2.f * fixedStep},
        {ForceMode::Acceleration, 10 * fixedStep},
        {ForceMode::Impulse, 10 / 2.f},
        {ForceMode::VelocityChange, 10},
    };
    for (const Case& c : cases) {
        Rigidbody& rb = crate({0, 0, 0});
        rb.setUseGravity(false);
        rb.setMass(2);
        rb.addForce({10, 0, 0}, c.mode);
        EXPECT_TRUE(near(rb.velocity(), Vector3::zero)) << "gathered for the step";
        steps(1);
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        // A second step without a new call must leave the speed alone, which shows that the
        // gathered force was cleared.
        steps(1);
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f) << "applied once";
        // The next case puts its crate in the same place, so this one has to be gone at once or
        // the two would overlap and push each other.
        DestroyImmediate(&rb.gameObject());
    }
}

// The expected value is 10 / 1.1 = 9.0909. The tolerance is tight enough to tell this rule from 10
// * (1 - 0.1) = 9 and from exponential decay, about 9.048.
TEST_F(Body, DragDampsVelocityEachStep) {
    Rigidbody& rb = crate({0, 0, 0});
    rb.setUseGravity(false);
    rb.setDrag(5);
    rb.setVelocity({10, 0, 0});
    steps(1);
    EXPECT_NEAR(rb.velocity().x, 10 / (1 + 5 * fixedStep), 1e-3f);
}

// Freezing has to win over gravity, a velocity set directly and a torque, while the free x axis
// still covers its 1 m in a second.
TEST_F(Body, FrozenAxesDoNotMove) {
    floor();
    Rigidbody& rb = crate({0, 3, 0});
    rb.setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    rb.setVelocity({1, 5, 0});
    rb.addTorque({0, 50, 0}, ForceMode::Impulse);
    steps(50);
    const Vector3 p = rb.transform().position();
    EXPECT_FLOAT_EQ(p.y, 3) << "neither gravity nor the velocity set moves a frozen axis";
    EXPECT_NEAR(p.x, 1, 0.01f);
    EXPECT_EQ(rb.transform().rotation(), Quaternion::identity);
    EXPECT_FLOAT_EQ(rb.velocity().y, 0);

    // Releasing one freeze keeps the others, as the character motor does when it leaves the ground.
    rb.setConstraints(rb.constraints() & ~RigidbodyConstraints::FreezePositionY);
    EXPECT_EQ(rb.constraints(), RigidbodyConstraints::FreezeRotation);
    rb.setVelocity({0, 12, 0});
    steps(1);
    // At 12 m/s one step rises about 0.24, slightly less with gravity, so the body ends near
    // 3.236.
    EXPECT_GT(rb.transform().position().y, 3.2f);
    EXPECT_NEAR(rb.velocity().y, 12 - 9.81f * fixedStep, 1e-3f);

    Rigidbody& spinner = crate({10, 5, 0});
    spinner.setUseGravity(false);
    spinner.setConstraints(RigidbodyConstraints::FreezeRotationX |
                           RigidbodyConstraints::FreezeRotationZ);
    spinner.setAngularVelocity({3, 2, 3});
    steps(1);
    // The free axis loses 2 - 2 / 1.001, about 0.002, to angular drag. The tolerance of 1e-4 would
    // notice if that drag were missing.
    EXPECT_TRUE(near(spinner.angularVelocity(), {0, 2 / (1 + 0.05f * fixedStep), 0}, 1e-4f))
        << "only the free axis spins, damped by the default angular drag";
}

// The first step carries the body to z = 0.02, and the write then puts z back to 0. The final z of
// one step shows that the write replaced the whole position and that the velocity survived it.
TEST_F(Body, WritingTheTransformPlacesTheBodyAndKeepsItsVelocity) {
    Rigidbody& rb = crate({0, 0, 0});
    rb.setUseGravity(false);
    rb.setVelocity({0, 0, 1});
    steps(1);
    rb.transform().setPosition({50, 0, 0});
    steps(1);
    EXPECT_TRUE(near(rb.transform().position(), {50, 0, fixedStep}));
    EXPECT_TRUE(near(rb.velocity(), {0, 0, 1}));
}

TEST_F(Body, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
    floor();
    GameObject& pusher = object("Pusher", {-3, 0.5f, 0});
    pusher.addComponent<BoxCollider>();
    Rigidbody& kinematic = pusher.addComponent<Rigidbody>();
    kinematic.setIsKinematic(true);
    // Here the body is added before its collider, the reverse of crate, so a collider that arrives
    // later must join it.
    Rigidbody& ball = object("Ball", {0, 0.5f, 0}).addComponent<Rigidbody>();
    ball.gameObject().addComponent<SphereCollider>();
    steps(5);
    EXPECT_TRUE(near(pusher.transform().position(), {-3, 0.5f, 0}))
        << "no gravity on a kinematic body";

    // Moves 0.05 per step, 2.5 in all, from x = -3 to -0.5. The pusher's front face then stands at
    // x = 0, so a ball still near its starting point would overlap it.
    for (int i = 1; i <= 50; ++i) {
        kinematic.movePosition({-3 + 0.05f * static_cast<float>(i), 0.5f, 0});
        steps(1);
    }
    EXPECT_TRUE(near(pusher.transform().position(), {-0.5f, 0.5f, 0}, 1e-4f))
        << "a step writes the pose moved to";
    EXPECT_GT(ball.transform().position().x, 0.4f) << "pushed along";

    // The force and the write are given before the same step. Ending at exactly -10 shows that the
    // force added nothing, not even a velocity for that step.
    kinematic.addForce({1000, 0, 0}, ForceMode::VelocityChange);
    pusher.transform().setPosition({-10, 0.5f, 0});
    steps(1);
    EXPECT_TRUE(near(pusher.transform().position(), {-10, 0.5f, 0}))
        << "forces do not move it, writes do";
}

// Ten steps are 0.2 s, enough to fall about 0.2 m, so the limit of 4.9 is passed only if gravity
// acts again after the switch.
TEST_F(Body, SwitchingKinematicOnAndOff) {
    Rigidbody& rb = crate({0, 5, 0});
    rb.setIsKinematic(true);
    steps(10);
    EXPECT_TRUE(near(rb.transform().position(), {0, 5, 0}));
    rb.setIsKinematic(false);
    steps(10);
    EXPECT_LT(rb.transform().position().y, 4.9f);
}

// The legs have no body of their own and count as parts of the one on the root. They are 1 high
// and centred on the root's height, so the root comes to rest at 0.5.
TEST_F(Body, ChildCollidersAreOneBodyAndLeaveItWhenItGoes) {
    floor();
    GameObject& root = object("Table", {0, 3, 0});
    Rigidbody& rb = root.addComponent<Rigidbody>();
    for (const float x : {-1.f, 1.f}) {
        GameObject& leg = object("Leg", {x, 0, 0}, 0, &root.transform());
        leg.addComponent<BoxCollider>().setSize({0.2f, 1, 0.2f});
    }
    steps(150);
    EXPECT_NEAR(root.transform().position().y, 0.5f, 0.02f) << "standing on both legs";
    EXPECT_LT(Quaternion::angle(root.transform().rotation(), Quaternion::identity), 1) << "level";

    // Without its body, the legs are static colliders where they stand.
    root.transform().setPosition({0, 3, 0});
    // Destroys only the component; the object and its legs stay. If the legs were still part of a
    // moving body, the 20 steps would pull them down.
    DestroyImmediate(&rb);
    steps(20);
    EXPECT_NEAR(root.transform().position().y, 3, 1e-5f);
    // The ray drops at x = 1, straight onto one leg, whose top is at 3.5. A hit with no rigid body
    // shows that the collider stayed in the world and let go of the destroyed body.
    const auto hit = Physics::raycast({1, 10, 0}, Vector3::down);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Leg");
    EXPECT_EQ(hit->rigidbody(), nullptr);
}

TEST_F(Body, BodyWithoutCollidersStillMoves) {
    Rigidbody& rb = object("Point").addComponent<Rigidbody>();
    steps(10);
    EXPECT_LT(rb.transform().position().y, 0);
    // There is no shape here to derive a mass distribution from. VelocityChange sets the spin
    // without regard to mass, so about 1 rad/s is expected, less a trace of angular drag.
    rb.addTorque({0, 1, 0}, ForceMode::VelocityChange);
    steps(1);
    EXPECT_NEAR(rb.angularVelocity().y, 1, 0.01f);
}

// One step at 2 m/s gives x = 0.04. The five steps while inactive add nothing, and the one after
// the return brings it to 0.08, so the velocity was kept and not lost or doubled.
TEST_F(Body, ADisabledBodyKeepsItsVelocityForWhenItReturns) {
    Rigidbody& rb = crate({0, 0, 0});
    rb.setUseGravity(false);
    rb.setVelocity({2, 0, 0});
    steps(1);
    rb.gameObject().SetActive(false);
    EXPECT_TRUE(near(rb.velocity(), {2, 0, 0}));
    steps(5);
    EXPECT_NEAR(rb.transform().position().x, 2 * fixedStep, 1e-5f) << "not simulated while off";
    rb.gameObject().SetActive(true);
    steps(1);
    EXPECT_NEAR(rb.transform().position().x, 4 * fixedStep, 1e-5f);
}

// Large values are the hard part: scaling by 1 - drag * step would stop the body at drag 50 and
// reverse it at 200. The rule used gives 10 / 2 = 5 and 10 / 5 = 2.
TEST_F(Body, DragOfAnySizeScalesVelocityByOneOverOnePlusDragTimesStep) {
    for (const float drag : {20.f, 50.f, 200.f}) {
        SCOPED_TRACE(drag);
        Rigidbody& rb = crate({0, 0, 0});
        rb.setUseGravity(false);
        rb.setDrag(drag);
        rb.setAngularDrag(drag);
        rb.setVelocity({10, 0, 0});
        rb.setAngularVelocity({0, 4, 0});
        steps(1);
        EXPECT_NEAR(rb.velocity().x, 10 / (1 + drag * fixedStep), 1e-4f);
        EXPECT_NEAR(rb.angularVelocity().y, 4 / (1 + drag * fixedStep), 1e-4f);
        DestroyImmediate(&rb.gameObject());
    }
}

// A tall prop with its pivot at its base, standing tilted by 15 degrees: with the centre of mass
// at its colliders' centroid it topples; with the centre set at the pivot it rights itself.
TEST_F(Body, TheCentreOfMassIsTheCollidersCentroidUnlessSet) {
    floor();
    struct Case {
        const char* name;
        std::optional<Vector3> set;
        Vector3 expected;
        bool topples;
    };
    const Case cases[] = {
        {"automatic", std::nullopt, {0, 1, 0}, true},
        {"set at the pivot", Vector3::zero, Vector3::zero, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tilting lowers one bottom corner by 0.15 * sin 15°, about 0.039, so starting 0.05 up
        // keeps the prop clear of the floor.
        GameObject& prop = object("Lamp", {0, 0.05f, 0});
        prop.transform().setEulerAngles({0, 0, 15});
        auto& shape = prop.addComponent<BoxCollider>();
        // The box centre is 1 above the pivot, so the tilt carries it about 0.26 sideways, past
        // the base corner at about 0.145. Weight acting there tips the prop over; acting at the
        // pivot, it turns the prop back.
        shape.setCenter({0, 1, 0});
        shape.setSize({0.3f, 2, 0.3f});
        Rigidbody& rb = prop.addComponent<Rigidbody>();
        if (c.set) rb.setCenterOfMass(*c.set);
        steps(1);
        // Read in the prop's own space, since the tilt does not show in the expected values.
        EXPECT_TRUE(near(rb.centerOfMass(), c.expected, 1e-4f));
        steps(150);
        const float tilt = Vector3::angle(prop.transform().up(), Vector3::up);
        // Lying on its side would be about 90 degrees. The other case must end below its starting
        // tilt of 15.
        if (c.topples)
            EXPECT_GT(tilt, 60);
        else
            EXPECT_LT(tilt, 15);
        DestroyImmediate(&prop);
    }

    // Two parts: weighted by volume. A box of 1 at x = 0 and one of 8 (2 x 2 x 2) at x = 3.
    GameObject& pair = object("Pair", {0, 10, 0});
    pair.addComponent<BoxCollider>();
    GameObject& big = object("Big", {3, 0, 0}, 0, &pair.transform());
    big.addComponent<BoxCollider>().setSize({2, 2, 2});
    Rigidbody& rb = pair.addComponent<Rigidbody>();
    steps(1);
    // The weighted mean is (1 * 0 + 8 * 3) / 9 = 2.667. Weighing both boxes alike would give 1.5.
    EXPECT_TRUE(near(rb.centerOfMass(), {3 * 8.f / 9, 0, 0}, 1e-4f));
    rb.setCenterOfMass({1, 0, 0});
    steps(1);
    EXPECT_TRUE(near(rb.centerOfMass(), {1, 0, 0}));
    // Going back to automatic must compute the centre from the colliders again, not keep the value
    // set by hand.
    rb.resetCenterOfMass();
    steps(1);
    EXPECT_TRUE(near(rb.centerOfMass(), {3 * 8.f / 9, 0, 0}, 1e-4f));
}

// The first scene covers given values, null and fields left out; null for the centre of mass means
// the automatic one. The second holds two bad fields in one component.
TEST_F(Body, DrawingSweepingAndTheCentreOfMassComeFromSceneData) {
    writeAsset("scenes/Body.scene.json", R"({ "scene": "Body", "objects": [
        { "id": "a", "name": "A", "components": [ { "type": "BoxCollider" },
          { "type": "Rigidbody", "interpolation": "Extrapolate",
            "collisionDetectionMode": "ContinuousDynamic", "centerOfMass": [0, -0.5, 0] } ] },
        { "id": "b", "name": "B", "components": [ { "type": "Rigidbody", "centerOfMass": null } ] }
      ] })");
    auto r = engine->scenes().loadNow((assets.path() / "scenes/Body.scene.json").string(),
                                      LoadSceneMode::Additive);
    ASSERT_TRUE(r.scene) << ::testing::PrintToString(r.errors);
    const Rigidbody& a = *r.scene->find("A")->getComponent<Rigidbody>();
    EXPECT_EQ(a.interpolation(), RigidbodyInterpolation::Extrapolate);
    EXPECT_EQ(a.collisionDetectionMode(), CollisionDetectionMode::ContinuousDynamic);
    EXPECT_TRUE(near(a.centerOfMass(), {0, -0.5f, 0}));
    const Rigidbody& b = *r.scene->find("B")->getComponent<Rigidbody>();
    EXPECT_EQ(b.interpolation(), RigidbodyInterpolation::None);
    EXPECT_TRUE(near(b.centerOfMass(), Vector3::zero)) << "no solid colliders: the origin";

    writeAsset("scenes/Bad.scene.json", R"({ "scene": "Bad", "objects": [
        { "id": "a", "name": "A", "components": [ { "type": "Rigidbody",
          "interpolation": "Smooth", "centerOfMass": [0, 1] } ] } ] })");
    r = engine->scenes().loadNow((assets.path() / "scenes/Bad.scene.json").string(),
                                 LoadSceneMode::Additive);
    EXPECT_FALSE(r.scene);
    // Both errors come from one load, so reading goes on after the first bad field. Each error
    // carries the path of its field, which lets an author find it in the scene file.
    EXPECT_THAT(r.errors, ::testing::Contains(::testing::HasSubstr("/components/0/interpolation")));
    EXPECT_THAT(r.errors, ::testing::Contains(::testing::HasSubstr("/components/0/centerOfMass")));
}
