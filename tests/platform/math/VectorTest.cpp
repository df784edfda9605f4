#include "MathAssertions.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace platform {
namespace {

TEST(Vector3, EqualityIsApproximate) {
    const Vector3 v{1, 2, 3};
    EXPECT_EQ(v, (Vector3{1 + 5e-6f, 2, 3}));
    EXPECT_NE(v, (Vector3{1 + 2e-5f, 2, 3}));
    EXPECT_NE(v, (Vector3{1, 2, -3}));
}

TEST(Vector3, IndexesComponentsAndRejectsOthers) {
    Vector3 v{4, 5, 6};
    v[1] = 7;
    EXPECT_EQ(v[0], 4);
    EXPECT_EQ(v[1], 7);
    EXPECT_EQ(v[2], 6);
    EXPECT_THROW((void)v[3], std::out_of_range);
    EXPECT_THROW((void)static_cast<const Vector3&>(v)[-1], std::out_of_range);
}

TEST(Vector3, CrossFollowsTheLeftHandedAxes) {
    EXPECT_EQ(Vector3::cross(Vector3::right, Vector3::up), Vector3::forward);
    EXPECT_EQ(Vector3::cross(Vector3::up, Vector3::forward), Vector3::right);
    EXPECT_EQ(Vector3::cross(Vector3::forward, Vector3::right), Vector3::up);
}

TEST(Vector3, NormalizedGivesZeroForTinyVectors) {
    EXPECT_EQ(Vector3(3, 0, 4).normalized(), Vector3(0.6f, 0, 0.8f));
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero);
    EXPECT_EQ(Vector3::zero.normalized().x, 0.0f);
}

TEST(Vector3, AngleIsUnsignedAndZeroForZeroVectors) {
    const struct {
        Vector3 from, to;
        float degrees;
    } cases[] = {
        {Vector3::forward, Vector3::right, 90},   {Vector3::forward, Vector3::back, 180},
        {Vector3::forward, {0, 0, 9}, 0},         {Vector3::forward, {1, 0, 1}, 45},
        {Vector3::zero, Vector3::forward, 0},     {{1e-16f, 0, 0}, Vector3::up, 0},
        {Vector3::right, {1, 1e-3f, 0}, 0.0573f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Vector3::angle(c.from, c.to), c.degrees, 1e-4f)
            << toString(c.from) << " to " << toString(c.to);
    }
}

TEST(Vector3, SignedAngleIsPositiveClockwiseAboutTheAxis) {
    EXPECT_NEAR(Vector3::signedAngle(Vector3::forward, Vector3::right, Vector3::up), 90, 1e-4f);
    EXPECT_NEAR(Vector3::signedAngle(Vector3::forward, Vector3::left, Vector3::up), -90, 1e-4f);
    EXPECT_NEAR(Vector3::signedAngle(Vector3::forward, Vector3::right, Vector3::down), -90, 1e-4f);
}

TEST(Vector3, MoveTowardsNeverOvershoots) {
    const Vector3 from{0, 0, 0};
    const Vector3 to{3, 4, 0};
    EXPECT_EQ(Vector3::moveTowards(from, to, 1), Vector3(0.6f, 0.8f, 0));
    const Vector3 arrived = Vector3::moveTowards(from, to, 5.5f);
    EXPECT_EQ(arrived.x, to.x);
    EXPECT_EQ(arrived.y, to.y);
    EXPECT_EQ(Vector3::moveTowards(to, to, 1), to);
    Vector3 p = from;
    for (int i = 0; i < 20; ++i)
        p = Vector3::moveTowards(p, to, 0.3f);
    EXPECT_EQ(p.x, to.x);
    EXPECT_EQ(p.y, to.y);
}

TEST(Vector3, LerpClampsAndLerpUnclampedExtrapolates) {
    const Vector3 a{1, 2, 3};
    const Vector3 b{3, 2, -1};
    EXPECT_EQ(Vector3::lerp(a, b, 0.5f), Vector3(2, 2, 1));
    EXPECT_EQ(Vector3::lerp(a, b, 2), b);
    EXPECT_EQ(Vector3::lerp(a, b, -1), a);
    EXPECT_EQ(Vector3::lerpUnclamped(a, b, 2), Vector3(5, 2, -5));
    EXPECT_EQ(Vector3::lerpUnclamped(a, b, -1), Vector3(-1, 2, 7));
}

TEST(Vector3, ProjectionsHandleAZeroNormal) {
    const Vector3 v{2, 3, 4};
    EXPECT_EQ(Vector3::project(v, {0, 5, 0}), Vector3(0, 3, 0));
    EXPECT_EQ(Vector3::projectOnPlane(v, {0, 5, 0}), Vector3(2, 0, 4));
    EXPECT_EQ(Vector3::project(v, Vector3::zero), Vector3::zero);
    EXPECT_EQ(Vector3::projectOnPlane(v, Vector3::zero), v);
}

TEST(Vector3, ClampMagnitudeKeepsDirection) {
    EXPECT_EQ(Vector3::clampMagnitude({0, 6, 8}, 5), Vector3(0, 3, 4));
    EXPECT_EQ(Vector3::clampMagnitude({0, 3, 4}, 10), Vector3(0, 3, 4));
    EXPECT_EQ(Vector3::scale({1, 2, 3}, {2, -1, 0}), Vector3(2, -2, 0));
    EXPECT_EQ(Vector3::min({1, 5, -2}, {3, 0, -1}), Vector3(1, 0, -2));
    EXPECT_EQ(Vector3::max({1, 5, -2}, {3, 0, -1}), Vector3(3, 5, -1));
}

TEST(Vector3, SmoothDampArrivesWithoutOvershootUnderMaxSpeed) {
    const Vector3 target{10, 0, -5};
    const float dt = 1.0f / 60.0f;
    Vector3 p = Vector3::zero;
    Vector3 velocity;
    float closest = Vector3::distance(p, target);
    for (int i = 0; i < 600; ++i) {
        const Vector3 next = Vector3::smoothDamp(p, target, velocity, 0.3f, 4.0f, dt);
        EXPECT_LE(Vector3::distance(p, next) / dt, 4.0f + 1e-3f) << "step " << i;
        p = next;
        const float distance = Vector3::distance(p, target);
        EXPECT_LE(distance, closest + 1e-6f) << "step " << i;
        closest = distance;
    }
    EXPECT_EQ(p, target);

    Vector3 stillVelocity;
    EXPECT_EQ(Vector3::smoothDamp(target, target, stillVelocity, 0.3f, 4, 0), target);
    EXPECT_EQ(stillVelocity, Vector3::zero);
}

TEST(Vector2, BehavesLikeVector3InThePlane) {
    EXPECT_EQ(Vector2(3, 4).magnitude(), 5);
    EXPECT_EQ(Vector2(3, 4).normalized(), Vector2(0.6f, 0.8f));
    EXPECT_EQ(Vector2(0, 1e-6f).normalized(), Vector2::zero);
    EXPECT_EQ(Vector2::moveTowards(Vector2::zero, {3, 4}, 10), Vector2(3, 4));
    EXPECT_EQ(Vector2::moveTowards(Vector2::zero, {3, 4}, 2.5f), Vector2(1.5f, 2));
    EXPECT_EQ(Vector2::lerp(Vector2::zero, Vector2::one, 7), Vector2::one);
    EXPECT_EQ(Vector2::lerpUnclamped(Vector2::zero, Vector2::one, -1), -Vector2::one);
    EXPECT_EQ(Vector2::dot(Vector2::up, Vector2::right), 0);
    EXPECT_EQ(Vector2::distance({1, 1}, {4, 5}), 5);
    EXPECT_EQ(Vector3(Vector2(1, 2)), Vector3(1, 2, 0));
}

} // namespace
} // namespace platform
