#include "support/RunExe.h"
#include "support/TempDir.h"

#include <cmath>
#include <gmock/gmock.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Sample {
    float x = 0, z = 0;
    bool free = true; // the motor's way ahead is clear
};

// The player steered past the house's furniture at an angle, three times, each from a room's
// origin: onto the kitchen counter's north face near its east corner (34 degrees from its
// normal), along the sofa's south face (58 degrees), and past the washing machine's corner. Its
// capsule touches each piece while the motor's forward ray stays clear, so only the capsule's
// frictionless material lets it slide on instead of sticking. Then a second of walking in the
// open, drawn every frame.
class FurnishedHouseWalk : public ::testing::Test {
protected:
    void SetUp() override {
        const auto r = qmtest::runQuillmoor("run --data-dir '" + data.path().string() +
                                            "' --scene House --scenario "
                                            "tests/app/scenarios/walk_furnished_house.jsonl");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_THAT(r.output, ::testing::Not(::testing::HasSubstr("[error]")));
        EXPECT_THAT(r.output, ::testing::Not(::testing::HasSubstr("[warning]")));
        output = r.output;
    }
    std::vector<std::string> values(const std::string& probe) const {
        std::vector<std::string> out;
        std::istringstream lines(output);
        const std::string key = " " + probe + " = ";
        for (std::string line; std::getline(lines, line);)
            if (const auto at = line.find(key);
                line.rfind("[probe]", 0) == 0 && at != std::string::npos)
                out.push_back(line.substr(at + key.size()));
        return out;
    }
    std::vector<std::array<float, 3>> vectors(const std::string& probe) const {
        std::vector<std::array<float, 3>> out;
        for (const auto& v : values(probe)) {
            std::array<float, 3> p{};
            EXPECT_EQ(std::sscanf(v.c_str(), "(%f, %f, %f)", &p[0], &p[1], &p[2]), 3) << v;
            out.push_back(p);
        }
        return out;
    }

    qmtest::TempDir data;
    std::string output;
};

TEST_F(FurnishedHouseWalk, NeverSticksToFurnitureItSteersPastAndIsDrawnMovingEveryFrame) {
    const auto positions = vectors("tag:Player Transform.position");
    const auto free = values("tag:Player AS.CharacterController.CanMoveForward");
    // Three legs of 41, 61 and 41 samples a tenth of a second apart, then 60 frames in the open.
    constexpr std::size_t legs[] = {41, 61, 41};
    ASSERT_EQ(free.size(), 143u);
    ASSERT_EQ(positions.size(), 143u + 60u);
    const auto drawn = vectors("tag:Player Rigidbody.renderPosition");
    ASSERT_EQ(drawn.size(), 60u);

    // What each leg must get past: the counter's east end, the sofa's east end (the capsule clear
    // of both), the machine's west end.
    const std::function<bool(const std::array<float, 3>&)> past[] = {
        [](const auto& p) { return p[0] > 3.f + 0.3f; },
        [](const auto& p) { return p[0] > 6.6f + 0.3f; },
        [](const auto& p) { return p[0] < -8.95f; },
    };
    // Walking pace is 1 m/s; the steepest slide on the way (the counter, 34 degrees from its
    // normal) keeps 1 x sin 34 = 0.56 of it. Sticking (friction 0.6) would keep 0.06.
    constexpr float kSlowestSlide = 0.5f;
    std::size_t at = 0;
    for (std::size_t leg = 0; leg < 3; ++leg) {
        SCOPED_TRACE("leg " + std::to_string(leg));
        // The first half second gets going.
        for (std::size_t i = at + 5; i + 1 < at + legs[leg]; ++i) {
            if (free[i] != "true" || free[i + 1] != "true") continue;
            const float speed = std::hypot(positions[i + 1][0] - positions[i][0],
                                           positions[i + 1][2] - positions[i][2]) /
                                0.1f;
            EXPECT_GE(speed, kSlowestSlide)
                << "stuck at (" << positions[i][0] << ", " << positions[i][2] << ")";
        }
        EXPECT_TRUE(past[leg](positions[at + legs[leg] - 1]))
            << "ends at (" << positions[at + legs[leg] - 1][0] << ", "
            << positions[at + legs[leg] - 1][2] << ")";
        at += legs[leg];
    }

    // The drawn pose moves every frame at 60 frames a second, though one frame in six runs no
    // physics step and leaves the transform where it was.
    int stillTransforms = 0;
    for (std::size_t i = 1; i < drawn.size(); ++i) {
        const auto& t0 = positions[at + i - 1];
        const auto& t1 = positions[at + i];
        if (t0[0] == t1[0] && t0[2] == t1[2]) ++stillTransforms;
        EXPECT_GT(std::hypot(drawn[i][0] - drawn[i - 1][0], drawn[i][2] - drawn[i - 1][2]), 0.005f)
            << i;
    }
    EXPECT_GE(stillTransforms, 9);
}

} // namespace
