#include "platform/core/Engine.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/ik/LookAtIK.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace platform {
namespace {

class IkTest : public qmtest::EngineFixture {};

TEST_F(IkTest, AnEffectorMovesTheBoneTowardsItsTargetByItsWeights) {
    GameObject& target = engine->createGameObject("Target");
    target.transform().setPosition({2, 0, 0});
    target.transform().setRotation(Quaternion::euler(0, 90, 0));
    struct Case {
        float position, rotation;
        float x, yaw;
    };
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 2, 0}, {0.5f, 1, 1, 90}, {3, -1, 2, 0}};
    for (const Case& c : cases) {
        IKEffector e{Ref<Transform>(&target.transform()), c.position, c.rotation};
        const SolvedPose p = solveEffector(e, {0, 0, 0}, Quaternion::identity);
        EXPECT_NEAR(p.position.x, c.x, 1e-5f) << c.position;
        EXPECT_NEAR(p.rotation.eulerAngles().y, c.yaw, 1e-3f) << c.rotation;
    }
    const SolvedPose untouched =
        solveEffector(IKEffector{{}, 1, 1}, {5, 0, 0}, Quaternion::identity);
    EXPECT_FLOAT_EQ(untouched.position.x, 5) << "without a target the animated pose stays";
}

TEST_F(IkTest, LookAtWeightStaysWithinZeroAndOne) {
    LookAtIK& ik = engine->createGameObject("Head").addComponent<LookAtIK>();
    ik.SetIKPositionWeight(2);
    EXPECT_FLOAT_EQ(ik.IKPositionWeight, 1);
    ik.SetIKPositionWeight(-1);
    EXPECT_FLOAT_EQ(ik.IKPositionWeight, 0);
    ik.SetIKPositionWeight(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(ik.IKPositionWeight, 0) << "a non-finite weight is ignored";
}

} // namespace
} // namespace platform
