#include "support/RunExe.h"
#include "support/TempDir.h"

#include <cmath>
#include <gmock/gmock.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

struct V3 {
    float x = 0, y = 0, z = 0;
};

// The player walking through and around the house: runs a scenario from the level scene (level
// index 0) and gives the values of its probe lines. The scenarios first put the player where they
// walk: in the hall at level 3's start, (-1, 0, -0.5), facing +x (the long way along the hall), or
// on the lawn at the garden's origin, (5.5, 0, 10.5), facing +z, with the patio (a step 0.1 high)
// from z = 12.5 ahead and the house's north wall (outer face z = 8.1) behind.
class SteeringScenario : public ::testing::Test {
protected:
    void run(const std::string& scenario) {
        const auto r =
            qmtest::runQuillmoor("run --data-dir '" + data.path().string() +
                                 "' --scene House --scenario tests/app/scenarios/" + scenario);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_THAT(r.output, Not(HasSubstr("[error]")));
        EXPECT_THAT(r.output, Not(HasSubstr("[warning]")));
        output = r.output;
    }
    // The values printed for a probe ("AS.CharacterController.m_IsGrounded"), in frame order.
    std::vector<std::string> values(const std::string& probe) const {
        std::vector<std::string> out;
        std::istringstream lines(output);
        const std::string key = " " + probe + " = ";
        for (std::string line; std::getline(lines, line);) {
            const auto at = line.find(key);
            if (line.rfind("[probe]", 0) == 0 && at != std::string::npos)
                out.push_back(line.substr(at + key.size()));
        }
        return out;
    }
    std::vector<V3> vectors(const std::string& probe) const {
        std::vector<V3> out;
        for (const auto& v : values(probe)) {
            V3 p;
            EXPECT_EQ(std::sscanf(v.c_str(), "(%f, %f, %f)", &p.x, &p.y, &p.z), 3) << v;
            out.push_back(p);
        }
        return out;
    }
    std::vector<float> floats(const std::string& probe, const char* pattern = "^(\\S+)$") const {
        std::vector<float> out;
        const std::regex re(pattern);
        for (const auto& v : values(probe)) {
            std::smatch m;
            EXPECT_TRUE(std::regex_search(v, m, re)) << v;
            out.push_back(std::stof(m[1].str()));
        }
        return out;
    }
    std::vector<V3> positions() const { return vectors("tag:Player Transform.position"); }

    qmtest::TempDir data;
    std::string output;
};

float length(V3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

TEST_F(SteeringScenario, WalksAlongTheCameraForwardAtWalkSpeedAndRunsFaster) {
    run("walk_speed.jsonl");
    const auto camForward = vectors("tag:Player AS.ControllerInputManager.m_CamForward");
    const auto move = vectors("tag:Player AS.ControllerInputManager.m_Move");
    const auto run = values("tag:Player AS.ControllerInputManager.m_Run");
    const auto at = positions();
    ASSERT_EQ(camForward.size(), 1u);
    ASSERT_EQ(move.size(), 2u);
    ASSERT_EQ(at.size(), 3u);
    // The camera was turned to heading 90: its flattened forward is +x.
    EXPECT_NEAR(camForward[0].x, 1, 1e-4);
    EXPECT_NEAR(camForward[0].z, 0, 1e-4);

    // Walking: a request of length 0.5, so 0.5 x the walk speed of 2 for 2 s, along +x.
    EXPECT_NEAR(length(move[0]), 0.5, 1e-4);
    EXPECT_EQ(run[0], "false");
    const float walked = at[1].x - at[0].x;
    EXPECT_NEAR(walked, 2.0, 0.05);
    EXPECT_NEAR(at[1].z, at[0].z, 0.01);

    // Run toggled: the full request and more ground in the same time.
    EXPECT_EQ(run[1], "true");
    EXPECT_NEAR(length(move[1]), 1, 1e-4);
    const float ran = at[2].x - at[1].x;
    EXPECT_GT(ran, 2 * walked);
    EXPECT_NEAR(at[2].z, at[0].z, 0.01);
}

TEST_F(SteeringScenario, JumpRisesFallsLandsAndCrossFadesToLandOrRunLand) {
    run("walk_jump.jsonl");
    const auto at = positions();
    const auto grounded = values("tag:Player AS.CharacterController.m_IsGrounded");
    const auto state = values("tag:Player Animator.currentState");
    // Probes: the start, 15 in the standing jump, one after it, 15 in the jump while walking.
    ASSERT_EQ(at.size(), 32u);
    ASSERT_EQ(grounded.size(), 30u);
    ASSERT_EQ(state.size(), 31u);

    // One jump: the positions from index p (p is the take-off frame), the grounded and state
    // values from g and s (the frames after it).
    auto check = [&](std::size_t p, std::size_t g, std::size_t s, float floor,
                     const char* landing) -> std::vector<std::string> {
        SCOPED_TRACE(landing);
        float top = floor;
        std::size_t apex = 0;
        for (std::size_t i = 0; i < 15; ++i)
            if (at[p + 1 + i].y > top) top = at[p + 1 + i].y, apex = i;
        EXPECT_GT(top, floor + 0.25f) << "it rises";
        EXPECT_EQ(grounded[g], "false") << "airborne right after the take-off";
        const std::vector<std::string> states(state.begin() + s, state.begin() + s + 15);
        EXPECT_THAT(states, ::testing::Contains("Jump"));
        std::size_t landed = 15;
        for (std::size_t i = apex; i < 15 && landed == 15; ++i)
            if (grounded[g + i] == "true") landed = i;
        if (landed == 15) {
            ADD_FAILURE() << "it never finds the ground again";
            return states;
        }
        EXPECT_LT(at[p + 1 + landed].y, top) << "after falling";
        EXPECT_THAT(std::vector<std::string>(states.begin() + landed, states.end()),
                    ::testing::Contains(landing));
        EXPECT_NEAR(at[p + 15].y, floor, 0.01) << "back on the floor";
        return states;
    };
    const auto standing = check(0, 0, 0, 0, "Land");
    EXPECT_EQ(state[15], "Grounded");
    // The second jump is taken walking north and lands on the step (0.1 high).
    const auto moving = check(16, 15, 16, 0.1f, "RunLand");
    EXPECT_THAT(standing, Not(::testing::Contains("RunLand")));
    EXPECT_THAT(moving, Not(::testing::Contains("Land")));
}

TEST_F(SteeringScenario, StepIsClimbedByTheHeightFollow) {
    run("walk_step.jsonl");
    const auto at = positions();
    const auto grounded = values("tag:Player AS.CharacterController.m_IsGrounded");
    ASSERT_EQ(at.size(), 8u);
    EXPECT_NEAR(at[1].y, 0, 1e-4) << "still before the step";
    for (std::size_t i = 2; i < at.size(); ++i)
        EXPECT_GE(at[i].y, at[i - 1].y - 1e-6) << i;
    EXPECT_NEAR(at.back().y, 0.1, 1e-3) << "on top of the step";
    EXPECT_GT(at.back().z, 12.5f) << "over its edge";
    for (const auto& g : grounded)
        EXPECT_EQ(g, "true") << "grounded all the way up";
}

TEST_F(SteeringScenario, WallStopsThePlayerWhileItStillTurns) {
    run("walk_wall.jsonl");
    const auto at = positions();
    const auto free = values("tag:Player AS.CharacterController.CanMoveForward");
    const auto yaw = floats("tag:Player Transform.eulerAngles", "^\\([^,]+, ([^,]+),");
    ASSERT_EQ(at.size(), 10u);
    // Pushing straight at the house's north wall from the lawn (outer face at z = 8.1): held off
    // by the forward ray.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(free[i], "false") << i;
        EXPECT_NEAR(at[i].z, at[0].z, 1e-5) << i;
        EXPECT_GT(at[i].z, 8.1f + 0.3f) << "the ray stops it before the body touches";
        EXPECT_NEAR(yaw[i], 180, 0.5);
    }
    // The stick turned diagonally into the wall: the blocked player turns on the spot.
    EXPECT_NEAR(at[4].x, at[2].x, 1e-5);
    EXPECT_NEAR(at[4].z, at[2].z, 1e-5);
    EXPECT_EQ(free[4], "false");
    EXPECT_GT(yaw[4], yaw[2] + 5);
    // It ends facing the request, held at the wall.
    EXPECT_NEAR(yaw.back(), 225, 2);
    EXPECT_EQ(free.back(), "false");
    EXPECT_NEAR(at.back().z, at[at.size() - 2].z, 1e-5);
    EXPECT_GT(at.back().z, 8.1f + 0.3f);
}

TEST_F(SteeringScenario, WithoutControlThePlayerStandsAndTheOrbitCameraGetsNoInput) {
    run("walk_no_control.jsonl");
    const auto at = positions();
    const auto forward = floats("tag:Player AS.CharacterController.m_ForwardAmount");
    const auto heading = floats("Orbit Camera FreeLookCamera.m_XAxis", "Value: ([^,]+),");
    const auto fed = floats("Orbit Camera FreeLookCamera.m_XAxis", "m_InputAxisValue: ([^,]+),");
    ASSERT_EQ(at.size(), 5u);
    ASSERT_EQ(heading.size(), 5u);
    // Focus taken, sticks held: nothing moves.
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_NEAR(at[i].x, at[0].x, 1e-6);
        EXPECT_NEAR(at[i].z, at[0].z, 1e-6);
        EXPECT_EQ(forward[i - 1], 0);
        EXPECT_EQ(heading[i], heading[0]);
        EXPECT_EQ(fed[i], 0);
    }
    EXPECT_EQ(values("tag:Player AS.ControllerInputManager.CanControl"),
              (std::vector<std::string>{"false", "false"}));
    // Focus given back: the held sticks steer again.
    EXPECT_GT(std::hypot(at[4].x - at[0].x, at[4].z - at[0].z), 0.5);
    EXPECT_NE(heading[4], heading[0]);
    EXPECT_EQ(fed[4], 1);
}

} // namespace
