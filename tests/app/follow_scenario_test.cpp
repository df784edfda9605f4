/*
 * Plays the follow demo in the executable and checks the recorded probe values instead of live
 * objects. The fixture runs the scenario anew for each test and sorts the printed probe lines into
 * lists by key, in the order they were printed. The tests then read positions, path corners and
 * material values from these texts, so an index into a list stands for a moment in the scenario.
 */
#include "support/RunExe.h"
#include "support/TempDir.h"

#include <cmath>
#include <cstdio>
#include <gmock/gmock.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

struct V3 {
    float x = 0, y = 0, z = 0;
};

float distance(V3 a, V3 b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// Collects each "(x, y, z)" in the text, so it serves a single position as well as a list of
// corners. A bracket not followed by three numbers is passed over.
std::vector<V3> parseVectors(const std::string& text) {
    std::vector<V3> out;
    for (std::size_t at = text.find('('); at != std::string::npos; at = text.find('(', at + 1)) {
        V3 v;
        if (std::sscanf(text.c_str() + at, "(%f, %f, %f)", &v.x, &v.y, &v.z) == 3) out.push_back(v);
    }
    return out;
}

// The follow demo: the player walks out of the kitchen while the child follows; the guidance
// line leads from the kitchen through the doorway to the bedroom with the trail marker running
// it; a second FindPath, after the goal has moved to another room, is ignored.
class FollowScenario : public ::testing::Test {
protected:
    void SetUp() override {
        const auto r = qmtest::runQuillmoor("run --data-dir '" + data.path().string() +
                                            "' --scene assets/demo/Follow.scene.json --scenario "
                                            "tests/app/scenarios/follow.jsonl");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        output = r.output;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("[probe] ", 0) != 0) continue;
            const auto eq = line.find(" = ");
            // The 8 is the length of "[probe] ". From "[probe] Child A.b = true" the key is "Child
            // A.b" and the value "true"; repeated probes of one key append to its list.
            probes[line.substr(8, eq - 8)].push_back(line.substr(eq + 3));
        }
    }
    // A key that was not probed gives an empty list, so the tests check sizes before they index.
    const std::vector<std::string>& values(const std::string& key) { return probes[key]; }
    V3 vec(const std::string& key, std::size_t i) {
        const auto v = parseVectors(values(key).at(i));
        // A value that is no vector reads as the origin, while an index past the end throws from
        // at().
        return v.empty() ? V3{} : v.front();
    }

    qmtest::TempDir data;
    std::string output;
    std::map<std::string, std::vector<std::string>> probes;
};

TEST_F(FollowScenario, RunsCleanly) {
    EXPECT_THAT(output, Not(HasSubstr("[error]")));
    EXPECT_THAT(output, Not(HasSubstr("[warning]")));
    EXPECT_THAT(output, HasSubstr("House/NavMesh: navigation mesh: "));
}

TEST_F(FollowScenario, LineLeadsThroughTheDoorwayOnTheMeshAndASecondFindPathIsIgnored) {
    const auto& corners = values("PathManager PathManager.corners");
    ASSERT_EQ(corners.size(), 2u);
    const std::vector<V3> first = parseVectors(corners[0]);
    // A straight line would have two corners; going round by the doorway takes at least one more.
    ASSERT_GE(first.size(), 3u) << corners[0];
    EXPECT_LT(distance(first.front(), {-5, 0.1f, -4}), 0.2f) << "starts at the player";
    EXPECT_LT(distance(first.back(), {-5, 0.1f, 5}), 0.2f) << "ends at the bedroom target";
    for (std::size_t i = 0; i < first.size(); ++i) {
        // On the floor's mesh (a little above the floor) raised by pathOffset 0.05, once.
        EXPECT_NEAR(first[i].y, 0.1f, 0.06f) << corners[0];
        if (i == 0) continue;
        const V3 a = first[i - 1], b = first[i];
        // Both ends on the same side of the wall, so this segment does not cross it.
        if ((a.z < 0) == (b.z < 0)) continue;
        // Where a segment crosses the kitchen wall (z = 0) it is inside the doorway.
        const float x = a.x + (b.x - a.x) * (0 - a.z) / (b.z - a.z);
        EXPECT_GT(x, -3.f) << corners[0];
        EXPECT_LT(x, -1.f) << corners[0];
    }
    const std::vector<V3> second = parseVectors(corners[1]);
    ASSERT_FALSE(second.empty());
    EXPECT_LT(distance(second.back(), {-5, 0.1f, 5}), 0.2f)
        << "still the bedroom: the second FindPath did not pick up the living-room target";
    EXPECT_EQ(values("PathManager PathManager.canFindPath"),
              (std::vector<std::string>{"false", "true"}));
}

TEST_F(FollowScenario, LineHoldsTwoSecondsThenFadesInElevenSteps) {
    const auto& alpha = values("PathManager PathManager.pathMaterial.floats");
    ASSERT_EQ(alpha.size(), 169u); // frames 12 to 180
    std::vector<std::string> steps;
    std::size_t firstChange = 0;
    // Folds runs of equal values into one step each and remembers the index of the first change.
    // Index 0 can stand for "not found yet", because the first sample opens the list and is no
    // change.
    for (std::size_t i = 0; i < alpha.size(); ++i)
        if (steps.empty() || steps.back() != alpha[i]) {
            if (!steps.empty() && firstChange == 0) firstChange = i;
            steps.push_back(alpha[i]);
        }
    ASSERT_EQ(steps.size(), 11u) << "0.5 (written again as the first step), 0.45 ... 0.05, about 0";
    EXPECT_EQ(steps.front(), "{_Alpha: 0.5}");
    EXPECT_EQ(steps[1], "{_Alpha: 0.45}");
    // Starts at 1 so that a text that cannot be parsed fails the check. The last value is compared
    // as a number because repeated steps of 0.05 may leave a tiny remainder instead of a clean 0.
    float last = 1;
    std::sscanf(steps.back().c_str(), "{_Alpha: %f}", &last);
    EXPECT_NEAR(last, 0, 1e-6f);
    // FindPath at frame 10; the hold of 2 s plus the first 0.05 s wait ends near frame 133.
    const int changedAt = 12 + static_cast<int>(firstChange);
    // 2.05 s are 123 frames at 60 a second, which from frame 10 gives 133; the window allows a few
    // frames either way.
    EXPECT_GE(changedAt, 131);
    EXPECT_LE(changedAt, 137);
}

TEST_F(FollowScenario, TrailMarkerRunsTheCornersToTheGoalAndItsEffectStops) {
    const auto& marker = values("TrailMarker Transform.position");
    ASSERT_GE(marker.size(), 10u);
    EXPECT_EQ(values("TrailMarker/Sparkles ParticleSystem.isPlaying"),
              (std::vector<std::string>{"true", "false"}));
    const V3 end = vec("TrailMarker Transform.position", marker.size() - 1);
    EXPECT_LT(distance(end, {-5, 0.1f, 5}), 1.1f) << "stops within a unit of the last corner";
    float travelled = 0;
    // Adds up the straight gaps between samples. These cut corners, so the sum can only fall short
    // of the real path, and passing the bound below is sound evidence of the detour.
    for (std::size_t i = 1; i < marker.size(); ++i)
        travelled += distance(vec("TrailMarker Transform.position", i - 1),
                              vec("TrailMarker Transform.position", i));
    EXPECT_GT(travelled, 9.f) << "around the wall, longer than the 9 units straight";
}

TEST_F(FollowScenario, FollowerFollowsStopsWithinItsStoppingDistanceAndStaysPinned) {
    const auto& child = values("Child Transform.position");
    const auto& agent = values("Child/Agent Transform.position");
    ASSERT_EQ(child.size(), agent.size());
    ASSERT_GE(child.size(), 5u);
    // Samples are paired by index, which is why both lists must have the same length.
    for (std::size_t i = 0; i < child.size(); ++i)
        EXPECT_LE(
            distance(vec("Child Transform.position", i), vec("Child/Agent Transform.position", i)),
            0.5f)
            << "the agent stays on the child: " << child[i] << " / " << agent[i];
    const V3 player = vec("Player Transform.position", 0);
    const V3 follower = vec("Child Transform.position", child.size() - 1);
    EXPECT_GT(distance(player, {-5, 0, -4}), 3.f) << "the player walked away";
    EXPECT_GT(distance(follower, {-7, 0, -6}), 3.f) << "the child followed";
    // The extra 0.1 is tolerance on the stopping distance.
    EXPECT_LE(distance(player, follower), 2.1f) << "within its stopping distance of 2";
    EXPECT_EQ(values("Child AS.AIController.ReachDestination"), (std::vector<std::string>{"true"}));
    EXPECT_EQ(values("Child/Agent NavMeshAgent.velocity"), (std::vector<std::string>{"(0, 0, 0)"}));
    // Exact comparison works here because both numbers are parsed from printed text, and a
    // follower at rest prints the same text twice.
    EXPECT_EQ(vec("Child Transform.position", child.size() - 1).x,
              vec("Child Transform.position", child.size() - 2).x)
        << "at rest between the last two probes";
}

} // namespace
