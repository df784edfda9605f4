#include "CameraFixture.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace platform {
namespace {

AxisState heading() {
    return FreeLookCamera{}.m_XAxis;
}
AxisState vertical() {
    return FreeLookCamera{}.m_YAxis;
}

TEST(AxisState, HeadingWrapsAndVerticalValueStopsAtItsEnds) {
    struct Case {
        const char* what;
        AxisState axis;
        float value, input, expected;
    };
    const Case cases[] = {
        {"past +180", heading(), 170, 1, -160},
        {"past -180", heading(), -170, -1, 160},
        {"a set value far outside", heading(), 540, 0, -180},
        {"inverted input",
         [] {
             auto a = heading();
             a.m_InvertInput = true;
             return a;
         }(),
         0, 1, -30},
        {"top", vertical(), 0.9f, 1, 1},
        {"bottom", vertical(), 0.1f, -1, 0},
        {"a set value above the top", vertical(), 3, 0, 1},
    };
    for (Case c : cases) {
        c.axis.Value = c.value;
        c.axis.m_InputAxisValue = c.input;
        c.axis.m_AccelTime = 0;
        c.axis.update(0.1f);
        EXPECT_NEAR(c.axis.Value, c.expected, 1e-4f) << c.what;
    }
}

TEST(AxisState, SpeedRampsUpAndDownOverItsTimesAndStopsAtALimit) {
    AxisState axis = heading();
    axis.m_MaxSpeed = 100;
    axis.m_AccelTime = 0.5f;
    axis.m_DecelTime = 0.25f;
    axis.m_InputAxisValue = 1;
    for (int i = 0; i < 5; ++i)
        axis.update(0.05f);
    EXPECT_NEAR(axis.speed, 50, 1e-3f);
    axis.m_InputAxisValue = 0;
    for (int i = 0; i < 2; ++i)
        axis.update(0.05f);
    EXPECT_NEAR(axis.speed, 10, 1e-3f) << "slowing down uses the deceleration time";

    AxisState v = vertical();
    v.m_InputAxisValue = 1;
    for (int i = 0; i < 30; ++i)
        v.update(0.05f);
    EXPECT_EQ(v.Value, 1);
    EXPECT_EQ(v.speed, 0) << "a stop at the end loses the speed, so reversing is immediate";
}

class FreeLookTest : public qmtest::CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        target = &engine->createGameObject("Player");
    }
    FreeLookCamera& orbit() {
        GameObject& go = engine->createGameObject("Orbit");
        auto& cam = go.addComponent<FreeLookCamera>();
        cam.m_Follow = &target->transform();
        cam.m_LookAt = &target->transform();
        cam.m_Damping = 0;
        return cam;
    }
    GameObject* target = nullptr;
};

TEST_F(FreeLookTest, OrbitPlaceFollowsHeadingAndRings) {
    auto& cam = orbit();
    target->transform().setPosition({5, 0, 5});
    struct Case {
        float heading, vertical;
        Vector3 offset;
    };
    const Case cases[] = {
        {0, 0.5f, {0, 2.5f, -3}},        {90, 0.5f, {-3, 2.5f, 0}}, {180, 0.5f, {0, 2.5f, 3}},
        {0, 1, {0, 4.5f, -1.75f}},       {0, 0, {0, 0.4f, -1.3f}},  {0, 0.75f, {0, 3.5f, -2.375f}},
        {-90, 0.25f, {2.15f, 1.45f, 0}},
    };
    for (const Case& c : cases) {
        cam.m_XAxis.Value = c.heading;
        cam.m_YAxis.Value = c.vertical;
        step();
        EXPECT_EQ(shown(), Vector3(5, 0, 5) + c.offset) << c.heading << " " << c.vertical;
        EXPECT_NEAR(Vector3::angle(brain->transform().forward(), -c.offset), 0, 1e-3f);
    }
}

TEST_F(FreeLookTest, AxesMoveOnlyByValuesFedFromOutsideOnceNamesAreCleared) {
    auto& cam = orbit();
    cam.m_XAxis.m_AccelTime = 0;
    cam.m_XAxis.m_DecelTime = 0;
    engine->service<InputSystem>().setAxis("Mouse X", 1);
    step(4);
    EXPECT_GT(cam.m_XAxis.Value, 10) << "with its input name the axis reads the input";

    cam.m_XAxis.m_InputAxisName.clear();
    cam.m_YAxis.m_InputAxisName.clear();
    cam.m_XAxis.Value = 0;
    cam.m_XAxis.m_InputAxisValue = 0;
    step(4);
    EXPECT_EQ(cam.m_XAxis.Value, 0) << "without a name the input is ignored";
    cam.m_XAxis.m_InputAxisValue = 0.5f;
    step();
    EXPECT_FLOAT_EQ(cam.m_XAxis.Value, 0.5f * 300 * dt);
}

TEST_F(FreeLookTest, DampingCarriesTheViewToADirectlySetHeading) {
    auto& cam = orbit();
    cam.m_XAxis.m_InputAxisName.clear();
    cam.m_Damping = 1;
    step();
    cam.m_XAxis.Value = 90;
    step();
    const Vector3 offset = shown() - target->transform().position();
    EXPECT_LT(offset.x, 0);
    EXPECT_GT(offset.x, -3) << "part of the way only";
    step(16);
    EXPECT_NEAR((shown() - Vector3(-3, 2.5f, 0)).magnitude(), 0, 0.05f);
}

TEST_F(FreeLookTest, ASetHeadingSwingsRoundTheTargetAtTheRingsRadius) {
    // What the camera manager's CameraRotateTo does: the heading is set at once, at 60 frames
    // a second and the gameplay rig's damping of 0.3 s.
    for (const float heading : {90.f, 150.f, 180.f}) {
        SCOPED_TRACE(heading);
        auto& cam = orbit();
        cam.m_XAxis.m_InputAxisName.clear();
        cam.m_YAxis.m_InputAxisName.clear();
        cam.m_Damping = 0.3f;
        frames(1);
        cam.m_XAxis.Value = heading;
        float nearest = 1e9f, widestTurn = 0;
        Quaternion before = brain->transform().rotation();
        for (int i = 0; i < 90; ++i) {
            frames(1);
            const Vector3 off = shown() - target->transform().position();
            nearest = std::min(nearest, std::sqrt(off.x * off.x + off.z * off.z));
            widestTurn =
                std::max(widestTurn, Quaternion::angle(before, brain->transform().rotation()));
            before = brain->transform().rotation();
        }
        EXPECT_NEAR(nearest, 3, 1e-3f)
            << "closest to the player's axis; the middle ring is 3 m out";
        EXPECT_LT(widestTurn, heading * 0.25f) << "largest turn of the view in one frame, degrees";
        const Vector3 settled = Quaternion::euler(0, heading, 0) * Vector3(0, 2.5f, -3);
        EXPECT_NEAR((shown() - settled).magnitude(), 0, 1e-2f);
        DestroyImmediate(&cam.gameObject());
    }
}

TEST_F(FreeLookTest, AWallBetweenTargetAndOrbitPullsTheCameraInFrontOfItAndItEasesBackOut) {
    auto& cam = orbit();
    GameObject& wall = engine->createGameObject("Wall");
    wall.setLayer(10);
    wall.transform().setPosition({0, 1.5f, -1.5f});
    wall.addComponent<BoxCollider>().setSize({6, 3, 0.2f});

    step();
    EXPECT_EQ(shown(), Vector3(0, 2.5f, -3)) << "without layers to collide against, as before";

    cam.m_CollideAgainst = 1 << 10;
    step();
    EXPECT_GT(shown().z, -1.4f + cam.m_CameraRadius - 1e-3f) << "in front of the wall's face";
    EXPECT_NEAR(
        Vector3::angle(brain->transform().forward(), Vector3(0, cam.m_AimHeight, 0) - shown()), 0,
        1e-2f)
        << "still aimed at the target";

    DestroyImmediate(&wall);
    step();
    const float firstStepOut = shown().z;
    EXPECT_GT(firstStepOut, -3 + 1e-3f) << "eases out rather than snapping back";
    step(32);
    EXPECT_NEAR((shown() - Vector3(0, 2.5f, -3)).magnitude(), 0, 1e-2f);
}

TEST_F(FreeLookTest, AWallInTheWayIsRisenOverAtTheSameDistanceOrPulledInFrontOfWhenTooTall) {
    // The default middle ring puts the camera at (0, 2.5, -3), 1.1 m above and 3 m behind the
    // collision origin (0, 1.4, 0); a wall 0.2 m thick stands behind the target.
    const Vector3 origin(0, 1.4f, 0);
    const float ringDistance = (Vector3(0, 2.5f, -3) - origin).magnitude();
    struct Case {
        float wallHeight, wallZ;
        bool risesOver;
    };
    // A wall higher than the steepest climb clears, close behind the target: pulled in instead.
    for (const Case c : {Case{3, -1.5f, true}, Case{2, -1.5f, true}, Case{40, -0.5f, false}}) {
        SCOPED_TRACE(c.wallHeight);
        auto& cam = orbit();
        cam.m_CollideAgainst = 1 << 10;
        cam.m_RiseOverObstacles = true;
        cam.m_AimHeight = 1.1f;
        GameObject& wall = engine->createGameObject("Wall");
        wall.setLayer(10);
        wall.transform().setPosition({0, c.wallHeight / 2, c.wallZ});
        wall.addComponent<BoxCollider>().setSize({6, c.wallHeight, 0.2f});
        step();

        const Vector3 chest(0, 1.1f, 0);
        const Vector3 toChest = chest - shown();
        EXPECT_FALSE(Physics::raycast(shown(), toChest, toChest.magnitude(), 1 << 10))
            << "nothing between the view and the chest";
        EXPECT_NEAR(Vector3::angle(brain->transform().forward(), toChest), 0, 1e-2f);
        EXPECT_NEAR(shown().x, 0, 1e-4f) << "the heading is kept";
        if (c.risesOver) {
            const Vector3 toFeet = -shown();
            EXPECT_FALSE(Physics::raycast(shown(), toFeet, toFeet.magnitude(), 1 << 10))
                << "the target's feet are in view over the wall";
            EXPECT_NEAR((shown() - origin).magnitude(), ringDistance, 1e-3f);
            EXPECT_LT(shown().z, c.wallZ) << "still beyond the wall, above it";
            EXPECT_GT(shown().y, c.wallHeight + cam.m_CameraRadius);
        } else {
            EXPECT_GT(shown().z, c.wallZ + 0.1f + cam.m_CameraRadius - 1e-3f)
                << "in front of its face";
            EXPECT_GT(shown().y, 2.5f) << "pulled in along the steepest line it tried";
        }

        DestroyImmediate(&wall);
        const Vector3 blocked = shown();
        step();
        EXPECT_GT((shown() - Vector3(0, 2.5f, -3)).magnitude(), 0.05f)
            << "settles back rather than snapping";
        EXPECT_LT((shown() - Vector3(0, 2.5f, -3)).magnitude(),
                  (blocked - Vector3(0, 2.5f, -3)).magnitude());
        step(32);
        EXPECT_NEAR((shown() - Vector3(0, 2.5f, -3)).magnitude(), 0, 1e-2f);
        DestroyImmediate(&cam.gameObject());
    }
}

TEST_F(FreeLookTest, ATargetMovedFartherThanTheWarpDistanceInOneStepIsCutToAndSeenFromBehind) {
    for (const float warpDistance : {0.f, 1.f}) {
        SCOPED_TRACE(warpDistance);
        target->transform().setPositionAndRotation({}, Quaternion::identity);
        auto& cam = orbit();
        cam.m_XAxis.m_InputAxisName.clear();
        cam.m_Damping = 1;
        cam.m_WarpDistance = warpDistance;
        step();
        for (int i = 1; i <= 3; ++i) { // walking pace, 0.5 m a step: followed with damping
            target->transform().setPosition({0, 0, 0.5f * i});
            step();
        }
        EXPECT_LT(shown().z, 1.5f - 3 - 0.1f) << "lags behind a walking target";
        EXPECT_EQ(cam.m_XAxis.Value, 0);

        target->transform().setPositionAndRotation({10, 0, 0}, Quaternion::euler(0, 90, 0));
        step();
        if (warpDistance > 0) {
            EXPECT_NEAR(cam.m_XAxis.Value, 90, 1e-3f) << "turned the way the target faces";
            EXPECT_NEAR((shown() - Vector3(7, 2.5f, 0)).magnitude(), 0, 1e-3f) << "at once";
        } else {
            EXPECT_EQ(cam.m_XAxis.Value, 0) << "without a warp distance every move is followed";
            EXPECT_LT(shown().x, 9) << "on its way, damped";
        }
        DestroyImmediate(&cam.gameObject());
    }
}

TEST_F(FreeLookTest, TheNearPlaneStandsTheGivenMetresBeforeTheTargetButNeverNearerThanTheLens) {
    auto& cam = orbit(); // 2.5 m up and 3 m behind: 3.905 m from the followed point
    const float toTarget = std::sqrt(2.5f * 2.5f + 3.f * 3.f);
    const struct { float before, near; } cases[] = {{0, 0.3f}, {1.5f, toTarget - 1.5f}, {10, 0.3f}};
    for (const auto& c : cases) {
        cam.m_NearClipBeforeTarget = c.before;
        step();
        EXPECT_NEAR(camera->nearClipPlane, c.near, 1e-4f) << c.before;
    }
}

} // namespace
} // namespace platform
