#include "platform/math/Quaternion.h"

#include "MathAssertions.h"

#include <gtest/gtest.h>
#include <utility>

namespace platform {
namespace {

struct RotatedVector {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

// Positive angles turn clockwise when looking along the axis (left-handed), and roll applies
// before pitch before yaw: the last two rows would come out as right and left in another order.
TEST(QuaternionEuler, TurnsVectorsAsTheEngineDoes) {
    const RotatedVector cases[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right},
        {{0, -90, 0}, Vector3::forward, Vector3::left},
        {{0, 180, 0}, Vector3::forward, Vector3::back},
        {{90, 0, 0}, Vector3::forward, Vector3::down},
        {{-90, 0, 0}, Vector3::forward, Vector3::up},
        {{0, 0, 90}, Vector3::right, Vector3::up},
        {{0, 0, 90}, Vector3::up, Vector3::left},
        {{90, 90, 0}, Vector3::forward, Vector3::down},
        {{0, 90, 90}, Vector3::up, Vector3::forward},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(near(Quaternion::euler(c.euler) * c.input, c.expected))
            << "euler " << toString(c.euler) << " applied to " << toString(c.input);
    }
}

TEST(QuaternionEuler, ComposesYawTimesPitchTimesRoll) {
    const Vector3 angles[] = {{30, 45, 60}, {-20, 170, 5}, {89, -45, 120}, {400, 0, -30}};
    for (const Vector3 e : angles) {
        const Quaternion composed = Quaternion::angleAxis(e.y, Vector3::up) *
                                    Quaternion::angleAxis(e.x, Vector3::right) *
                                    Quaternion::angleAxis(e.z, Vector3::forward);
        EXPECT_TRUE(sameRotation(Quaternion::euler(e), composed)) << toString(e);
        EXPECT_TRUE(sameRotation(Quaternion::euler(e.x, e.y, e.z), composed)) << toString(e);
    }
}

TEST(QuaternionEuler, ProductAppliesRightOperandFirst) {
    const Quaternion yaw = Quaternion::euler(0, 90, 0);
    const Quaternion pitch = Quaternion::euler(90, 0, 0);
    EXPECT_TRUE(near(yaw * pitch * Vector3::forward, Vector3::down));
    EXPECT_TRUE(near(pitch * yaw * Vector3::forward, Vector3::right));
    EXPECT_TRUE(near((yaw * pitch) * Vector3::forward, yaw * (pitch * Vector3::forward)));
}

struct EulerCase {
    Vector3 input;
    Vector3 expected;
};

TEST(QuaternionEulerAngles, ReturnsTheEnginesCanonicalAngles) {
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, 720, -360}, {0, 0, 0}},
        {{10, 370, 0}, {10, 10, 0}},
        // Pitch stays within [-90, 90]; beyond it yaw and roll flip by 180.
        {{120, 0, 0}, {60, 180, 180}},
        {{0, 0, 180}, {0, 0, 180}},
        // At +-90 pitch the roll is folded into the yaw.
        {{90, 30, 0}, {90, 30, 0}},
        {{-90, 30, 0}, {270, 30, 0}},
        {{90, 0, 30}, {90, 330, 0}},
    };
    for (const auto& c : cases) {
        const Vector3 actual = Quaternion::euler(c.input).eulerAngles();
        EXPECT_TRUE(near(actual, c.expected, 2e-3f)) << "euler " << toString(c.input);
    }
}

TEST(QuaternionEulerAngles, RoundTripsAndStaysBelow360) {
    const Vector3 angles[] = {{0, -1e-5f, 0},  {-1e-5f, 0, -1e-5f}, {89.99f, 10, 20},
                              {90, 45, 45},    {-90, -45, 10},      {271, 359.999f, 0.001f},
                              {45, 135, -135}, {180, 180, 180},     {-179, -1, 359}};
    for (const Vector3 e : angles) {
        const Quaternion q = Quaternion::euler(e);
        const Vector3 back = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f) << toString(e);
            EXPECT_LT(back[i], 360.0f) << toString(e);
        }
        EXPECT_TRUE(sameRotation(Quaternion::euler(back), q))
            << toString(e) << " -> " << toString(back);
    }
}

TEST(QuaternionLookRotation, PointsForwardAlongTheDirection) {
    EXPECT_TRUE(sameRotation(Quaternion::lookRotation(Vector3::forward), Quaternion::identity));
    EXPECT_TRUE(
        sameRotation(Quaternion::lookRotation(Vector3::right), Quaternion::euler(0, 90, 0)));
    EXPECT_TRUE(sameRotation(Quaternion::lookRotation({0, 0, -5}), Quaternion::euler(0, 180, 0)));
    EXPECT_TRUE(sameRotation(Quaternion::lookRotation({0, -1, 1}), Quaternion::euler(45, 0, 0)));

    const Vector3 direction{3, -2, 7};
    const Quaternion q = Quaternion::lookRotation(direction);
    EXPECT_TRUE(near(q * Vector3::forward, direction.normalized()));
    // The local right stays level when up is the world up.
    EXPECT_NEAR((q * Vector3::right).y, 0.0f, 1e-6f);
    EXPECT_GT((q * Vector3::up).y, 0.0f);
}

TEST(QuaternionLookRotation, HonoursANonDefaultUp) {
    const Quaternion rolled = Quaternion::lookRotation(Vector3::forward, Vector3::right);
    EXPECT_TRUE(sameRotation(rolled, Quaternion::euler(0, 0, -90)));
    EXPECT_TRUE(near(rolled * Vector3::up, Vector3::right));

    // An up that is not perpendicular is straightened within the plane of forward and up.
    const Quaternion q = Quaternion::lookRotation(Vector3::right, {1, 1, 1});
    EXPECT_TRUE(near(q * Vector3::forward, Vector3::right));
    EXPECT_TRUE(near(q * Vector3::up, Vector3{0, 1, 1}.normalized()));
}

TEST(QuaternionLookRotation, DegenerateInputsStayValid) {
    EXPECT_EQ(Quaternion::lookRotation(Vector3::zero), Quaternion::identity);
    EXPECT_EQ(Quaternion::lookRotation(Vector3::zero, Vector3::right), Quaternion::identity);
    // Up parallel to forward leaves the roll undefined; forward must still be met.
    EXPECT_TRUE(near(Quaternion::lookRotation(Vector3::up) * Vector3::forward, Vector3::up));
    EXPECT_TRUE(near(Quaternion::lookRotation({0, -3, 0}) * Vector3::forward, Vector3::down));
    EXPECT_TRUE(near(Quaternion::lookRotation(Vector3::left, Vector3::zero) * Vector3::forward,
                     Vector3::left));
}

TEST(QuaternionFromToRotation, TurnsFromOntoTo) {
    const std::pair<Vector3, Vector3> cases[] = {
        {Vector3::forward, Vector3::right},
        {Vector3::up, {1, 1, 0}},
        {{2, 0, 0}, {0, 0, -0.5f}},
        // Opposite directions have no single shortest turn; any half turn will do.
        {Vector3::forward, Vector3::back},
        {Vector3::right, Vector3::left},
        {Vector3::up, Vector3::down},
        {Vector3::down, {0, 7, 0}},
        {{1, 2, 3}, {-1, -2, -3}},
    };
    for (const auto& [from, to] : cases) {
        const Quaternion q = Quaternion::fromToRotation(from, to);
        EXPECT_NEAR(Quaternion::dot(q, q), 1.0f, 1e-5f);
        EXPECT_TRUE(near(q * from.normalized(), to.normalized()))
            << toString(from) << " -> " << toString(to);
    }
    EXPECT_TRUE(sameRotation(Quaternion::fromToRotation(Vector3::forward, Vector3::back),
                             Quaternion::euler(0, 180, 0)));
    EXPECT_EQ(Quaternion::fromToRotation(Vector3::right, {5, 0, 0}), Quaternion::identity);
    EXPECT_EQ(Quaternion::fromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
}

TEST(QuaternionSlerp, ClampsTAndInterpolatesByAngle) {
    const Quaternion yaw90 = Quaternion::euler(0, 90, 0);
    EXPECT_TRUE(sameRotation(Quaternion::slerp(Quaternion::identity, yaw90, 0.5f),
                             Quaternion::euler(0, 45, 0)));
    EXPECT_TRUE(sameRotation(Quaternion::slerp(Quaternion::identity, yaw90, 1.0f / 3.0f),
                             Quaternion::euler(0, 30, 0)));
    EXPECT_TRUE(sameRotation(Quaternion::slerp(Quaternion::identity, yaw90, 2.0f), yaw90));
    EXPECT_TRUE(
        sameRotation(Quaternion::slerp(Quaternion::identity, yaw90, -1.0f), Quaternion::identity));
    EXPECT_TRUE(sameRotation(Quaternion::slerpUnclamped(Quaternion::identity, yaw90, 2.0f),
                             Quaternion::euler(0, 180, 0)));
    EXPECT_TRUE(sameRotation(Quaternion::slerpUnclamped(Quaternion::identity, yaw90, -0.5f),
                             Quaternion::euler(0, -45, 0)));
}

TEST(QuaternionSlerp, TakesTheShorterPath) {
    // 170 and -170 are 20 degrees apart through 180, not 340 through 0.
    const Quaternion a = Quaternion::euler(0, 170, 0);
    const Quaternion b = Quaternion::euler(0, -170, 0);
    ASSERT_LT(Quaternion::dot(a, b), 0.0f);
    EXPECT_TRUE(sameRotation(Quaternion::slerp(a, b, 0.5f), Quaternion::euler(0, 180, 0)));
    EXPECT_TRUE(sameRotation(Quaternion::lerp(a, b, 0.5f), Quaternion::euler(0, 180, 0)));

    // The same target written with opposite sign gives the same path.
    const Quaternion yaw90 = Quaternion::euler(0, 90, 0);
    const Quaternion negated{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w};
    EXPECT_TRUE(sameRotation(Quaternion::slerp(Quaternion::identity, negated, 0.5f),
                             Quaternion::euler(0, 45, 0)));
}

TEST(QuaternionLerp, IsNormalizedAndClamped) {
    const Quaternion yaw90 = Quaternion::euler(0, 90, 0);
    const Quaternion mid = Quaternion::lerp(Quaternion::identity, yaw90, 0.5f);
    EXPECT_NEAR(Quaternion::dot(mid, mid), 1.0f, 1e-6f);
    EXPECT_TRUE(sameRotation(mid, Quaternion::euler(0, 45, 0)));
    EXPECT_TRUE(sameRotation(Quaternion::lerp(Quaternion::identity, yaw90, 3.0f), yaw90));
    EXPECT_TRUE(
        sameRotation(Quaternion::lerp(Quaternion::identity, yaw90, -3.0f), Quaternion::identity));
}

TEST(QuaternionAngle, MeasuresTheTurnBetweenRotations) {
    const Quaternion q = Quaternion::euler(10, 20, 30);
    const Quaternion negated{-q.x, -q.y, -q.z, -q.w};
    const struct {
        Quaternion a, b;
        float degrees;
    } cases[] = {
        {Quaternion::identity, Quaternion::euler(0, 90, 0), 90},
        {Quaternion::identity, Quaternion::euler(0, 180, 0), 180},
        {Quaternion::identity, Quaternion::euler(0, 270, 0), 90},
        {Quaternion::euler(0, 0, 30), Quaternion::euler(0, 0, -30), 60},
        {q, q, 0},
        {q, negated, 0},
        // Within the equality tolerance (about 0.16 degrees) the engine reports no angle.
        {Quaternion::identity, Quaternion::euler(0, 0.1f, 0), 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Quaternion::angle(c.a, c.b), c.degrees, 1e-2f)
            << toString(c.a) << " vs " << toString(c.b);
    }
}

TEST(QuaternionRotateTowards, StepsByAtMostMaxDegrees) {
    const Quaternion target = Quaternion::euler(0, 90, 0);
    EXPECT_TRUE(sameRotation(Quaternion::rotateTowards(Quaternion::identity, target, 30),
                             Quaternion::euler(0, 30, 0)));
    EXPECT_TRUE(sameRotation(Quaternion::rotateTowards(Quaternion::identity, target, 500), target));
    EXPECT_TRUE(sameRotation(Quaternion::rotateTowards(target, target, 10), target));
}

TEST(QuaternionAlgebra, InverseUndoesAndEqualityIgnoresSign) {
    const Quaternion q = Quaternion::euler(25, -60, 140);
    const Vector3 v{1, -2, 3};
    EXPECT_TRUE(sameRotation(q * q.inverse(), Quaternion::identity));
    EXPECT_TRUE(sameRotation(Quaternion::inverse(q) * q, Quaternion::identity));
    EXPECT_TRUE(near(q.inverse() * (q * v), v));

    EXPECT_EQ(q, (Quaternion{-q.x, -q.y, -q.z, -q.w}));
    EXPECT_NE(q, Quaternion::euler(25, -60, 141));
    EXPECT_EQ((Quaternion{0, 0, 0, 2}).normalized(), Quaternion::identity);
    EXPECT_EQ((Quaternion{0, 0, 0, 0}).normalized(), Quaternion::identity);
    EXPECT_EQ(Quaternion::angleAxis(45, Vector3::zero), Quaternion::identity);
    EXPECT_TRUE(sameRotation(Quaternion::angleAxis(90, {0, 3, 0}), Quaternion::euler(0, 90, 0)));
}

} // namespace
} // namespace platform
