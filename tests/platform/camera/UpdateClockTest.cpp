#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraTypes.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Time.h"
#include "platform/input/InputTypes.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

namespace platform {
namespace {

constexpr float kSpeed = 5; // metres per second, a running player

// Moves its object along +z in Update or LateUpdate, at the frame's clock.
class FrameMover : public Component {
public:
    bool late = false;
    void Update() override {
        if (!late) move();
    }
    void LateUpdate() override {
        if (late) move();
    }

private:
    void move() { transform().translate({0, 0, kSpeed * Time::deltaTime()}); }
};

enum class Mover { Body, Update, LateUpdate };

struct ClockCase {
    const char* what;
    UpdateMethod method;
    Mover mover;
    bool cameraFirst; // the camera's objects come before the target's in the scene
    float damping;
};

std::ostream& operator<<(std::ostream& os, const ClockCase& c) {
    return os << c.what;
}

// A target moving at a steady speed and a follow camera on it, in frames of 1/60 s against
// physics steps of 1/50 s: how far the camera's offset from the target strays from frame to
// frame (judder), and how far it is from the offset it should keep when undamped (lag).
class UpdateClockTest : public qmtest::EngineFixture,
                        public ::testing::WithParamInterface<ClockCase> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerInputTypes();
        registerPhysicsTypes();
        registerCameraTypes();
    }

    void addCamera() {
        GameObject& go = engine->createGameObject("Main Camera");
        go.addComponent<Camera>();
        brain = &go.addComponent<CameraBrain>();
        brain->m_UpdateMethod = GetParam().method;
        follow = &engine->createGameObject("Follow").addComponent<VirtualCamera>();
        follow->m_BindingMode = BindingMode::WorldSpace;
        follow->m_Damping = GetParam().damping;
    }

    void addTarget() {
        target = &engine->createGameObject("Target");
        if (GetParam().mover == Mover::Body) {
            auto& body = target->addComponent<Rigidbody>();
            body.setUseGravity(false);
            body.setDrag(0);
            body.setVelocity({0, 0, kSpeed});
        } else {
            target->addComponent<FrameMover>().late = GetParam().mover == Mover::LateUpdate;
        }
    }

    CameraBrain* brain = nullptr;
    VirtualCamera* follow = nullptr;
    GameObject* target = nullptr;
};

TEST_P(UpdateClockTest, TheCameraKeepsItsOffsetFromAMovingTarget) {
    const ClockCase& c = GetParam();
    if (c.cameraFirst) addCamera();
    addTarget();
    if (!c.cameraFirst) addCamera();
    follow->m_Follow = &target->transform();
    frames(180); // the damped camera settles at its steady lag
    float low = 1e9f, high = -1e9f, furthest = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        const Vector3 offset = brain->transform().position() - target->transform().position();
        low = std::min(low, offset.z);
        high = std::max(high, offset.z);
        furthest = std::max(furthest, (offset - follow->m_FollowOffset).magnitude());
    }
    EXPECT_LT(high - low, 1e-3f) << "judder, metres";
    if (c.damping == 0) {
        EXPECT_LT(furthest, 1e-3f) << "lag behind the target, metres";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateClockTest,
    ::testing::Values(
        ClockCase{"physics step, camera first", UpdateMethod::FixedUpdate, Mover::Body, true, 0},
        ClockCase{"physics step, body first", UpdateMethod::FixedUpdate, Mover::Body, false, 0},
        ClockCase{"physics step, damped", UpdateMethod::FixedUpdate, Mover::Body, true, 1},
        ClockCase{"smart, body, camera first", UpdateMethod::SmartUpdate, Mover::Body, true, 1},
        ClockCase{"smart, body, body first", UpdateMethod::SmartUpdate, Mover::Body, false, 1},
        ClockCase{"smart, body, undamped", UpdateMethod::SmartUpdate, Mover::Body, true, 0},
        ClockCase{"smart, moved in Update", UpdateMethod::SmartUpdate, Mover::Update, true, 1},
        ClockCase{"smart, moved in LateUpdate", UpdateMethod::SmartUpdate, Mover::LateUpdate, true,
                  0},
        ClockCase{"late, moved in LateUpdate", UpdateMethod::LateUpdate, Mover::LateUpdate, true,
                  0}));

} // namespace
} // namespace platform

namespace platform {
namespace {

// A follow camera placed on the physics step, on an interpolated body running at a steady speed,
// in frames of 1/60 s against steps of 1/50 s: where a window draws the view.
class DrawnViewTest : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerInputTypes();
        registerPhysicsTypes();
        registerCameraTypes();
        target = &engine->createGameObject("Target");
        auto& body = target->addComponent<Rigidbody>();
        body.setUseGravity(false);
        body.setDrag(0);
        body.setVelocity({0, 0, kSpeed});
        body.setInterpolation(RigidbodyInterpolation::Interpolate);
        GameObject& go = engine->createGameObject("Main Camera");
        go.addComponent<Camera>();
        brain = &go.addComponent<CameraBrain>();
        brain->m_UpdateMethod = UpdateMethod::FixedUpdate;
        brain->m_DefaultBlend.m_Style = CameraBlendStyle::Cut;
        follow = &engine->createGameObject("Follow").addComponent<VirtualCamera>();
        follow->m_BindingMode = BindingMode::WorldSpace;
        follow->m_Damping = 0;
        follow->m_Follow = &target->transform();
        frames(30);
    }

    Vector3 drawn() const { return brain->drawnPose(Physics::renderBlend()).position; }

    GameObject* target = nullptr;
    CameraBrain* brain = nullptr;
    VirtualCamera* follow = nullptr;
};

TEST_F(DrawnViewTest, MovesInEvenFrameStepsWithTheDrawnBody) {
    constexpr float kFrameStep = kSpeed / 60;
    float placedLow = 1e9f, placedHigh = -1e9f, drawnLow = 1e9f, drawnHigh = -1e9f;
    float offsetLow = 1e9f, offsetHigh = -1e9f;
    Vector3 placed = brain->transform().position(), seen = drawn();
    for (int i = 0; i < 60; ++i) {
        frames(1);
        const float placedStep = brain->transform().position().z - placed.z;
        const float drawnStep = drawn().z - seen.z;
        placed = brain->transform().position();
        seen = drawn();
        placedLow = std::min(placedLow, placedStep);
        placedHigh = std::max(placedHigh, placedStep);
        drawnLow = std::min(drawnLow, drawnStep);
        drawnHigh = std::max(drawnHigh, drawnStep);
        const float offset = seen.z - Physics::renderPose(target->transform()).position.z;
        offsetLow = std::min(offsetLow, offset);
        offsetHigh = std::max(offsetHigh, offset);
    }
    // Placed on the step the camera moves 0, 1 or 2 steps a frame; drawn, one frame's travel.
    EXPECT_GT(placedHigh - placedLow, kFrameStep);
    EXPECT_NEAR(drawnLow, kFrameStep, 1e-3f);
    EXPECT_NEAR(drawnHigh, kFrameStep, 1e-3f);
    EXPECT_LT(offsetHigh - offsetLow, 1e-3f) << "the view strays from the drawn body, metres";
}

TEST_F(DrawnViewTest, CutsAndMovesMadeByOthersAreDrawnWhereTheyLeaveTheCamera) {
    GameObject& shot = engine->createGameObject("Shot");
    const Vector3 there{40, 3, -7};
    shot.transform().setPosition(there);
    shot.addComponent<VirtualCamera>().m_Priority = follow->m_Priority + 1;
    for (int i = 0; i < 5 && brain->transform().position() != there; ++i)
        frames(1);
    ASSERT_EQ(brain->transform().position(), there);
    EXPECT_EQ(brain->drawnPose(0).position, there) << "a cut is not blended from the old view";

    const Vector3 moved{1, 2, 3};
    brain->transform().setPosition(moved);
    EXPECT_EQ(brain->drawnPose(0.5f).position, moved);

    brain->m_UpdateMethod = UpdateMethod::LateUpdate;
    frames(1);
    EXPECT_EQ(brain->drawnPose(0).position, there) << "placed once a frame: drawn as placed";
}

} // namespace
} // namespace platform
