#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraTypes.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Time.h"
#include "platform/input/InputTypes.h"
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
