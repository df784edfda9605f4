#include "app/Registration.h"
#include "character/CharacterController.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace platform;
using AS::CharacterController;

namespace {

constexpr int GroundLayer = 9;
constexpr int ObstacleLayer = 10;
constexpr float Pi = std::numbers::pi_v<float>;
constexpr float Dt = 1.f / 60.f;

// Hands the motor one request per update, as the player's input does from the tick list.
struct MotorDriver : Component {
    CharacterController* motor = nullptr;
    Vector3 request;
    bool jump = false;
    void Update() override {
        motor->Move(request, jump);
        jump = false;
    }
};

// A flat floor on the ground layer and a character as the player is built: a body with a
// capsule floating 0.2 above its feet, the player's animator controller, a visible model
// child, and a motor probing with four rays.
class Motor : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        app::registerAllTypes();
        registerType<MotorDriver, Component>("MotorDriver");
        EngineFixture::SetUp();
        GameObject& ground = engine->createGameObject("Floor");
        ground.setLayer(GroundLayer);
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({200, 1, 200});
    }

    CharacterController& character(Vector3 position = {}, bool withGrounder = true) {
        GameObject& go = engine->createGameObject("Hero");
        go.transform().setPosition(position);
        body = &go.addComponent<Rigidbody>();
        auto& capsule = go.addComponent<CapsuleCollider>();
        capsule.setCenter({0, 1, 0});
        capsule.setRadius(0.3f);
        capsule.setHeight(1.6f);
        animator = &go.addComponent<Animator>();
        auto load = loadAnimatorController("animators/Player.animator.json");
        EXPECT_TRUE(load.controller) << (load.errors.empty() ? "" : load.errors.front());
        animator->runtimeAnimatorController = load.controller;
        GameObject& model = engine->createGameObject("Model");
        model.transform().setParent(&go.transform(), false);
        auto& modelAnimator = model.addComponent<Animator>();

        motor = &go.addComponent<CharacterController>();
        motor->m_Character = &modelAnimator;
        motor->GroundMask = 1 << GroundLayer;
        if (withGrounder) {
            auto g = std::make_shared<AS::Grounder>();
            g->GroundCheckOffset = {{0, 0, 0.25f}, {0.25f, 0, 0}, {0, 0, -0.25f}, {-0.25f, 0, 0}};
            motor->m_Grounder = g;
        }
        driver = &go.addComponent<MotorDriver>();
        driver->motor = motor;
        return *motor;
    }

    void obstacleAhead(float distance) {
        GameObject& wall = engine->createGameObject("Wall");
        wall.setLayer(ObstacleLayer);
        wall.transform().setPosition({0, 1, distance + 0.5f});
        wall.addComponent<BoxCollider>().setSize({4, 2, 1});
    }

    void hold(Vector3 request, int n) {
        driver->request = request;
        frames(n, Dt);
    }

    float yaw() const { return motor->transform().eulerAngles().y; }
    Vector3 horizontalVelocity() const {
        const Vector3 v = body->velocity();
        return {v.x, 0, v.z};
    }
    float alongForward() const {
        return Vector3::dot(horizontalVelocity(), motor->transform().forward());
    }

    Rigidbody* body = nullptr;
    Animator* animator = nullptr;
    CharacterController* motor = nullptr;
    MotorDriver* driver = nullptr;
};

} // namespace

TEST_F(Motor, StartSetsUpTheBodyAndKeepsTheProbeLengths) {
    CharacterController& m = character();
    body->setUseGravity(false);
    m.m_GroundCheckDistance = 0.3f;
    frames(1);
    EXPECT_EQ(m.m_Rigidbody.get(), body);
    EXPECT_EQ(m.m_Animator.get(), animator);
    EXPECT_EQ(m.m_Transform.get(), &m.transform());
    EXPECT_TRUE(body->useGravity());
    EXPECT_FLOAT_EQ(m.m_OrigGroundCheckDistance, 0.3f);
    EXPECT_FLOAT_EQ(m.m_OrigGroundCheckOffsetDistance, 0.1f);
    EXPECT_FALSE(log.contains(LogLevel::Error, "Grounder"));
}

TEST_F(Motor, RequestsOnFlatGroundWithConfiguredSpeeds) {
    struct Case {
        const char* name;
        Vector3 request;
        int frames;
        float forward, run, turn, walkParam, runParam;
        float speedAlongForward; // with root motion off
        float modelPitch;        // the lean of the visible model
    };
    const Case cases[] = {
        {"zero request", {0, 0, 0}, 60, 0, 0, 0, 0, 3, 0, 0},
        {"length 0.5 ahead", {0, 0, 0.5f}, 120, 0.5f, 50, 0, 1, 3, 0.5f * 2, 5},
        {"length 1 ahead", {0, 0, 1}, 120, 1, 100, 0, 1, 100, 5, 10},
        {"longer than 1 is shortened", {0, 0, 3}, 120, 1, 100, 0, 1, 100, 5, 10},
        {"straight back", {0, 0, -0.5f}, 1, -0.5f, 0, Pi, 0, 3, -0.5f * 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterController& m = character();
        m.UseRootMotion = false;
        frames(2);
        const float yawBefore = yaw();
        hold(c.request, c.frames);
        EXPECT_TRUE(m.m_IsGrounded);
        EXPECT_NEAR(m.m_ForwardAmount, c.forward, 1e-5f);
        EXPECT_NEAR(m.m_RunAmount, c.run, 1e-3f);
        EXPECT_NEAR(m.m_TurnAmount, c.turn, 1e-5f);
        EXPECT_FLOAT_EQ(animator->GetFloat("Walk"), c.walkParam);
        EXPECT_NEAR(animator->GetFloat("Run"), c.runParam, 0.5f);
        EXPECT_NEAR(alongForward(), c.speedAlongForward, 1e-3f);
        EXPECT_NEAR(m.m_Character->transform().localEulerAngles().x, c.modelPitch, 0.2f);
        if (c.turn == 0) {
            EXPECT_NEAR(yaw(), yawBefore, 1e-3f) << "the heading is kept";
        } else {
            EXPECT_NEAR(Mathf::deltaAngle(yawBefore, yaw()), Pi * 180 * Dt, 1e-3f)
                << "turning on the spot at the stationary rate";
        }
        if (c.request == Vector3::zero) {
            EXPECT_EQ(m.m_MoveDirection, m.transform().forward());
        }
        engine->destroyImmediate(&m.gameObject());
    }
}

TEST_F(Motor, RootMotionWalksAndRunsAtThePlayersBlendSpeeds) {
    struct Case {
        Vector3 request;
        float speed;
    };
    for (const Case& c : {Case{{0, 0, 0.5f}, 1}, Case{{0, 0, 1}, 5}}) {
        SCOPED_TRACE(c.speed);
        CharacterController& m = character();
        hold(c.request, 180);
        EXPECT_NEAR(alongForward(), c.speed, 0.05f);
        const float z = m.transform().position().z;
        frames(60);
        EXPECT_NEAR(m.transform().position().z - z, c.speed, 0.1f) << "one second of travel";
        engine->destroyImmediate(&m.gameObject());
    }
}

TEST_F(Motor, AnObstacleAheadStopsTheCharacterButNotItsTurning) {
    struct Case {
        const char* name;
        bool maskNamesObstacles;
        bool blocked;
    };
    obstacleAhead(0.4f);
    for (const Case& c : {Case{"obstacle on the forward mask", true, true},
                          Case{"default mask: nothing blocks", false, false}}) {
        SCOPED_TRACE(c.name);
        CharacterController& m = character();
        m.UseRootMotion = false;
        if (c.maskNamesObstacles) m.ForwardMask = 1 << ObstacleLayer;
        m.ForwarCastHeight = 0.5f;
        m.ForwarCastDistance = 0.5f;
        frames(2);
        const float yawBefore = yaw();
        hold({0.3f, 0, 0.4f}, 1);
        EXPECT_EQ(m.CanMoveForward, !c.blocked);
        EXPECT_EQ(animator->GetBool("CanMove"), !c.blocked);
        if (c.blocked) {
            EXPECT_FLOAT_EQ(m.m_ForwardAmount, 0);
            EXPECT_NEAR(horizontalVelocity().magnitude(), 0, 1e-5f);
        } else {
            EXPECT_FLOAT_EQ(m.m_ForwardAmount, 0.4f);
        }
        EXPECT_GT(Mathf::deltaAngle(yawBefore, yaw()), 0.5f) << "still turns toward the request";
        engine->destroyImmediate(&m.gameObject());
    }
}

TEST_F(Motor, TheDefaultGroundMaskNeverFindsGround) {
    CharacterController& m = character({0, 0, 0});
    m.GroundMask = 0;
    hold({0, 0, 0.5f}, 10);
    EXPECT_FALSE(m.m_IsGrounded);
    EXPECT_FALSE(animator->GetBool("OnGround"));
    EXPECT_FALSE(hasAll(body->constraints(), RigidbodyConstraints::FreezePositionY));
}

TEST_F(Motor, AJumpRisesFallsAndLandsStandingOrMoving) {
    struct Case {
        const char* name;
        Vector3 request;
        const char* landing;
    };
    for (const Case& c :
         {Case{"standing", {0, 0, 0}, "Land"}, Case{"moving", {0, 0, 0.5f}, "RunLand"}}) {
        SCOPED_TRACE(c.name);
        CharacterController& m = character();
        m.m_JumpPower = 6;
        hold(c.request, 30);
        ASSERT_TRUE(m.m_IsGrounded);
        EXPECT_TRUE(hasAll(body->constraints(), RigidbodyConstraints::FreezeRotation |
                                                    RigidbodyConstraints::FreezePositionY));
        driver->jump = true;
        frames(1);
        EXPECT_FALSE(m.m_IsGrounded);
        EXPECT_FLOAT_EQ(body->velocity().y, 6);
        EXPECT_FALSE(animator->applyRootMotion);
        EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeRotation);
        frames(1);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Jump") ||
                    animator->GetNextAnimatorStateInfo(0).IsName("Jump"));
        EXPECT_FLOAT_EQ(m.m_GroundCheckDistance, 0.01f) << "short rays while rising";

        bool fell = false;
        bool sawLanding = false;
        float peak = 0;
        for (int i = 0; i < 180 && !sawLanding; ++i) {
            frames(1);
            peak = std::max(peak, m.transform().position().y);
            if (body->velocity().y < 0 && !m.m_IsGrounded) {
                fell = true;
                EXPECT_FLOAT_EQ(m.m_GroundCheckDistance, 0.2f) << "full rays while falling";
            }
            sawLanding = animator->GetCurrentAnimatorStateInfo(0).IsName(c.landing) ||
                         animator->GetNextAnimatorStateInfo(0).IsName(c.landing);
        }
        EXPECT_TRUE(fell);
        EXPECT_TRUE(sawLanding);
        EXPECT_TRUE(m.m_IsGrounded);
        EXPECT_GT(peak, 0.5f);
        frames(90);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Grounded"));
        EXPECT_FALSE(animator->GetBool("Jumping"));
        EXPECT_NEAR(m.transform().position().y, 0, 0.01f);
        engine->destroyImmediate(&m.gameObject());
    }
}

TEST_F(Motor, AJumpPressedInTheAirDoesNothing) {
    CharacterController& m = character({0, 3, 0});
    frames(5);
    ASSERT_FALSE(m.m_IsGrounded);
    const float vy = body->velocity().y;
    driver->jump = true;
    frames(1);
    EXPECT_LT(body->velocity().y, vy) << "still falling";
    frames(1);
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    EXPECT_FALSE(animator->GetNextAnimatorStateInfo(0).IsName("Jump"));
}

TEST_F(Motor, WhileInteractingRequestsAreIgnored) {
    CharacterController& m = character();
    m.UseRootMotion = false;
    frames(2);
    animator->SetBool("Interacting", true);
    frames(1);
    ASSERT_TRUE(m.Interacting);
    const float yawBefore = yaw();
    hold({0.5f, 0, 0.5f}, 30);
    EXPECT_FLOAT_EQ(m.m_ForwardAmount, 0);
    EXPECT_FLOAT_EQ(m.m_TurnAmount, 0);
    EXPECT_NEAR(yaw(), yawBefore, 1e-3f);
    EXPECT_NEAR(horizontalVelocity().magnitude(), 0, 1e-5f);
}

TEST_F(Motor, AModelTakenOutOfTheCharacterIsNotLeaned) {
    CharacterController& m = character();
    m.UseRootMotion = false;
    Transform& model = m.m_Character->transform();
    hold({0.6f, 0, 0.8f}, 20);
    EXPECT_GT(Quaternion::angle(model.localRotation(), Quaternion::identity), 0.5f)
        << "a model inside the character leans into the move";
    // As a cutscene does: the model stands on its own, placed facing east.
    model.setParent(nullptr, true);
    model.setRotation(Quaternion::euler(0, 90, 0));
    hold({0.6f, 0, 0.8f}, 20);
    EXPECT_LT(Quaternion::angle(model.rotation(), Quaternion::euler(0, 90, 0)), 1e-3f);
}

TEST_F(Motor, HeadingDifferenceIsSignedAndWrapped) {
    struct Case {
        Vector3 request;
        float degrees;
    };
    const Case cases[] = {
        {{1, 0, 0}, 90}, {{-1, 0, 0}, -90}, {{0, 0, -1}, 180}, {{-1, 0, -1}, -135}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        CharacterController& m = character();
        m.m_StationaryTurnSpeed = 0;
        m.m_MovingTurnSpeed = 0;
        hold(c.request, 1);
        EXPECT_NEAR(m.m_AngleDiff, c.degrees, 1e-3f);
        EXPECT_NEAR(animator->GetFloat("AngleDeltaRad"), c.degrees * 0.017453292f, 1e-5f);
        engine->destroyImmediate(&m.gameObject());
    }
}

TEST_F(Motor, WithoutAGrounderItLogsOnceAndNeverMoves) {
    CharacterController& m = character({}, false);
    hold({0, 0, 1}, 30);
    EXPECT_EQ(log.count("There is No Grounder Assign To this Object"), 1);
    EXPECT_FALSE(m.m_IsGrounded);
    EXPECT_FLOAT_EQ(m.m_ForwardAmount, 0);
    EXPECT_EQ(m.m_MoveDirection, Vector3::zero);
    EXPECT_FLOAT_EQ(animator->GetFloat("Walk"), 0) << "no parameter is written";
    EXPECT_NEAR(horizontalVelocity().magnitude(), 0, 1e-5f);
}

TEST_F(Motor, WithoutABodyItSaysWhatIsMissingAndDoesNotCrash) {
    GameObject& go = engine->createGameObject("Lonely");
    auto& m = go.addComponent<CharacterController>();
    m.m_Grounder = std::make_shared<AS::Grounder>();
    auto& d = go.addComponent<MotorDriver>();
    d.motor = &m;
    d.request = {0, 0, 1};
    frames(3);
    EXPECT_TRUE(log.contains(LogLevel::Error, "AS.CharacterController on \"Lonely\": needs"));
}

TEST_F(Motor, FootGroundingWeightEasesToHalfInTheAirAndBackOnTheGround) {
    CharacterController& m = character({0, 3, 0}); // starts in the air above the floor
    GameObject& feet = engine->createGameObject("Feet");
    feet.transform().setParent(&m.transform(), false);
    auto& grounder = feet.addComponent<FootGrounder>();
    frames(1);
    EXPECT_EQ(m.m_GrounderIK.get(), &grounder) << "found on a descendant at start";
    frames(15); // 0.25 s airborne at 2 per second reaches 0.5
    EXPECT_FALSE(m.m_IsGrounded);
    EXPECT_NEAR(grounder.weight, 0.5f, 1e-4);
    for (int i = 0; i < 240 && !m.m_IsGrounded; ++i)
        frames(1);
    ASSERT_TRUE(m.m_IsGrounded);
    frames(30);
    EXPECT_NEAR(grounder.weight, 1.f, 1e-4);
}
