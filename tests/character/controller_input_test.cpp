#include "app/Registration.h"
#include "camera/CameraManager.h"
#include "character/CharacterController.h"
#include "character/ControllerInputManager.h"
#include "core/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>
#include <optional>

using namespace platform;
using AS::ControllerInputManager;

namespace {

void expectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// The player with its input manager, ticked by the game manager and steering by a still rendering
// camera (a brain with no virtual camera leaves its transform where it is put).
class ControllerInputTest : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        app::registerAllTypes();
        EngineFixture::SetUp();
    }

    // A camera at the given Euler angles, or none at all; then the player's first frame.
    void build(std::optional<Vector3> cameraEuler) {
        auto& gm = engine->createGameObject("GameManager").addComponent<AS::GameManager>();
        if (cameraEuler) {
            GameObject& cam = engine->createGameObject("Main Camera");
            cam.transform().setRotation(Quaternion::euler(*cameraEuler));
            auto& brain = cam.addComponent<CameraBrain>();
            GameObject& rig = engine->createGameObject("CameraManager");
            auto& cm = rig.addComponent<AS::CameraManager>();
            cm.InitFromGameManager = false;
            cm.CameraBrain = &brain;
        }
        GameObject& player = engine->createGameObject("Player");
        gm.Player = &player.addComponent<Animator>();
        input = &player.addComponent<ControllerInputManager>();
        frames(1);
    }
    InputSystem& devices() { return engine->service<InputSystem>(); }
    void stick(float h, float v) {
        devices().setAxis("Horizontal", h);
        devices().setAxis("Vertical", v);
    }

    ControllerInputManager* input = nullptr;
};

TEST_F(ControllerInputTest, MoveIsCameraRelativeFlattenedAndHalvedUnlessRunning) {
    struct Case {
        const char* name;
        std::optional<Vector3> camera;
        float h, v;
        bool run;
        Vector3 camForward; // as of the frame
        Vector3 move;       // handed to the motor
    } cases[] = {
        {"level camera, stick up", Vector3{0, 0, 0}, 0, 1, false, {0, 0, 1}, {0, 0, 0.5f}},
        {"pitched down: still horizontal, length 1",
         Vector3{35, 0, 0},
         0,
         1,
         false,
         {0, 0, 1},
         {0, 0, 0.5f}},
        {"pitched and turned", Vector3{35, 90, 0}, 0, 1, false, {1, 0, 0}, {0.5f, 0, 0}},
        {"straight down: vertical stick does nothing",
         Vector3{90, 0, 0},
         0,
         1,
         false,
         {0, 0, 0},
         {0, 0, 0}},
        {"straight down: horizontal stick still works",
         Vector3{90, 0, 0},
         1,
         0,
         false,
         {0, 0, 0},
         {0.5f, 0, 0}},
        {"full diagonal, running: longer than 1",
         Vector3{0, 0, 0},
         1,
         1,
         true,
         {0, 0, 1},
         {1, 0, 1}},
        {"no camera: world axes", std::nullopt, 1, 1, false, {0, 0, 0}, {0.5f, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        build(c.camera);
        stick(c.h, c.v);
        if (c.run) devices().pressButton("Run");
        frames(1);
        expectNear(input->m_CamForward, c.camForward, "m_CamForward");
        expectNear(input->m_Move, c.move, "m_Move");
        EXPECT_EQ(input->m_Run, c.run);
        EXPECT_FALSE(input->m_Jump) << "cleared once handed over";
    }
}

TEST_F(ControllerInputTest, WithoutCameraBrainWarnsOnceAndSteersByWorldAxes) {
    build(std::nullopt);
    EXPECT_EQ(log.count("Warning: no main camera found. Third person character needs a Camera "
                        "tagged \"MainCamera\", for camera-relative controls."),
              1);
    EXPECT_FALSE(input->m_Cam);
    stick(0, -1);
    frames(3);
    expectNear(input->m_Move, {0, 0, -0.5f}, "straight back");
}

TEST_F(ControllerInputTest, RunPressedInTwoFramesEndsWhereItStarted) {
    build(Vector3{0, 0, 0});
    stick(0, 1);
    devices().pressButton("Run");
    frames(1);
    EXPECT_TRUE(input->m_Run);
    expectNear(input->m_Move, {0, 0, 1}, "running");
    devices().pressButton("Run");
    frames(1);
    EXPECT_FALSE(input->m_Run);
    expectNear(input->m_Move, {0, 0, 0.5f}, "walking again");
    frames(5);
    EXPECT_FALSE(input->m_Run) << "a press toggles once, holding the stick changes nothing";
}

TEST_F(ControllerInputTest, WithoutControlNoButtonIsReadAndRunModeIsKept) {
    build(Vector3{0, 0, 0});
    devices().pressButton("Run");
    frames(1);
    ASSERT_TRUE(input->m_Run);

    input->CanControl = false;
    stick(1, 1);
    devices().pressButton("Run");
    devices().pressButton("Jump");
    frames(1);
    EXPECT_TRUE(input->m_Run) << "the press made without control is lost";
    EXPECT_FALSE(input->m_Jump);
    expectNear(input->m_Move, {0, 0, 0}, "the stick is not read: the last move stays");

    input->CanControl = true;
    frames(1);
    EXPECT_TRUE(input->m_Run) << "run mode outlives the loss of control";
    expectNear(input->m_Move, {1, 0, 1}, "steering again, still running");
}

// In the house, with the real motor: a jump pressed while control is off never happens.
TEST_F(ControllerInputTest, JumpPressedWithoutControlIsLostAndThePlayerStandsStill) {
    ASSERT_TRUE(engine->scenes().loadNow("House").ok());
    frames(30);
    GameObject* player = findGameObjectWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* motor = player->getComponent<AS::CharacterController>();
    input = player->getComponent<ControllerInputManager>();
    ASSERT_TRUE(motor && input && motor->m_IsGrounded);
    const Vector3 start = player->transform().position();

    input->CanControl = false;
    stick(0, 1);
    devices().pressButton("Jump");
    frames(1);
    input->CanControl = true;
    stick(0, 0);
    for (int i = 0; i < 30; ++i) {
        frames(1);
        EXPECT_TRUE(motor->m_IsGrounded) << i;
    }
    EXPECT_NEAR(player->transform().position().y, start.y, 1e-4) << "no take-off";
    EXPECT_NEAR(player->transform().position().z, start.z, 1e-4) << "the stick was not read";
    EXPECT_EQ(motor->m_ForwardAmount, 0.f);
}

} // namespace
