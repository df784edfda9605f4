#include "PhysicsFixture.h"

#include <cmath>

using namespace platform;
using namespace qmtest;

namespace {

constexpr float kFrame = 1.f / 60; // three frames to every two fixed steps of 0.02

class DrawnPose : public PhysicsFixture {
protected:
    Rigidbody& mover(RigidbodyInterpolation interpolation) {
        GameObject& go = object("Mover", {0, 0, 0});
        go.addComponent<BoxCollider>();
        object("Model", {0, 1, 0}, 0, &go.transform());
        Rigidbody& rb = go.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.setInterpolation(interpolation);
        rb.setVelocity({3, 0, 0});
        return rb;
    }
};

// At 60 frames a second and a fixed step of 0.02 s every sixth frame runs no step: the body's
// transform stands still there, and so does what is drawn without interpolation.
TEST_F(DrawnPose, MovesEveryFrameWhenInterpolated) {
    using I = RigidbodyInterpolation;
    struct Case {
        I mode;
        bool everyFrame;
        float behindMin, behindMax; // transform x minus drawn x
    };
    const Case cases[] = {
        {I::None, false, 0, 0},
        {I::Interpolate, true, 0, 3 * 0.02f},
        {I::Extrapolate, true, -3 * 0.02f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(enumName(c.mode)));
        Rigidbody& rb = mover(c.mode);
        Transform& model = *rb.transform().find("Model");
        frames(3, kFrame);
        float lastDrawn = Physics::renderPose(rb.transform()).position.x;
        int stillFrames = 0;
        for (int i = 0; i < 60; ++i) {
            frames(1, kFrame);
            const float x = rb.transform().position().x;
            const RenderPose drawn = Physics::renderPose(rb.transform());
            if (drawn.position.x <= lastDrawn + 1e-5f) ++stillFrames;
            lastDrawn = drawn.position.x;
            // The transform stays on the fixed step: whole steps of 0.06.
            const float stepsTaken = x / (3 * 0.02f);
            EXPECT_NEAR(stepsTaken, std::round(stepsTaken), 1e-3f) << i;
            EXPECT_GE(x - drawn.position.x, c.behindMin - 1e-4f) << i;
            EXPECT_LE(x - drawn.position.x, c.behindMax + 1e-4f) << i;
            EXPECT_NEAR(drawn.position.y, 0, 1e-5f);
            // What is below the body is drawn with it.
            const RenderPose child = Physics::renderPose(model);
            EXPECT_TRUE(near(child.position, drawn.position + Vector3{0, 1, 0}, 1e-4f)) << i;
            EXPECT_TRUE(near(Physics::renderMatrix(model).multiplyPoint3x4(Vector3::zero),
                             child.position, 1e-4f));
        }
        if (c.everyFrame)
            EXPECT_EQ(stillFrames, 0);
        else
            EXPECT_EQ(stillFrames, 10) << "one frame in six";
        DestroyImmediate(&rb.gameObject());
    }
}

TEST_F(DrawnPose, QueriesStayOnTheFixedStepAndATeleportIsDrawnWhereWritten) {
    Rigidbody& rb = mover(RigidbodyInterpolation::Interpolate);
    frames(4, kFrame);
    const float x = rb.transform().position().x;
    EXPECT_NE(Physics::renderPose(rb.transform()).position.x, x) << "between steps";
    const auto hit = Physics::raycast({x, 5, 0}, Vector3::down);
    ASSERT_TRUE(hit) << "the body is where its transform is";
    EXPECT_EQ(hit->collider->gameObject().name(), "Mover");

    rb.transform().setPosition({-10, 0, 0});
    EXPECT_TRUE(near(Physics::renderPose(rb.transform()).position, {-10, 0, 0}));
    frames(1, kFrame);
    const float drawn = Physics::renderPose(rb.transform()).position.x;
    EXPECT_GE(drawn, -10);
    EXPECT_LE(drawn, rb.transform().position().x) << "blends from the new place, not the old";
}

} // namespace
