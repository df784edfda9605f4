/*
 * Runs the executable's navmesh command and checks its exit code, its printed report and the OBJ
 * file it writes. One test builds a demo scene file with an output path, one builds the House
 * level by its name, and one feeds it inputs that must fail. The tests share no state: each starts
 * its own process, and scenes or results on disk live in a temporary directory of that test.
 */
#include "support/RunExe.h"
#include "support/TempDir.h"

#include <fstream>
#include <gmock/gmock.h>
#include <sstream>
#include <string>

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

namespace {

// A file that can't be opened gives an empty string, so a missing OBJ shows up as a failed text
// match in the caller.
std::string read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(NavmeshCommand, PrintsPolygonsBoundsAndBuildTimeAndWritesAnObj) {
    qmtest::TempDir dir;
    const auto obj = dir.path() / "follow.obj";
    const auto r =
        qmtest::runQuillmoor("navmesh assets/demo/Follow.scene.json --out '" + obj.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_THAT(r.output,
                HasSubstr("assets/demo/Follow.scene.json: navigation mesh of House/NavMesh\n"));
    EXPECT_THAT(r.output, HasSubstr("  polygons: 19\n"));
    EXPECT_THAT(r.output, HasSubstr("  bounds: (-9.3, 0.05, -7.3) to (9.4, 0.05, 7.4)\n"));
    // The time differs from run to run, so only its form is checked. MatchesRegex must match the
    // whole output, hence the wildcard for text and newlines at both ends.
    EXPECT_THAT(r.output, MatchesRegex("(.|\n)*  build time: [0-9.]+ ms\n(.|\n)*"));
    const std::string text = read(obj);
    EXPECT_THAT(text, HasSubstr("\no navmesh\nv "));
    // OBJ counts vertices from 1, so this face joins the first three.
    EXPECT_THAT(text, HasSubstr("\nf 1 2 3\n"));
    EXPECT_THAT(r.output, HasSubstr("  wrote " + obj.string() + " ("));
}

TEST(NavmeshCommand, TheLevelSceneBuildsFromItsEnvironment) {
    const auto r = qmtest::runQuillmoor("navmesh House");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_THAT(r.output, HasSubstr("House: navigation mesh of Environment/NavMesh\n"));
}

TEST(NavmeshCommand, FailuresSayWhatAndWhere) {
    qmtest::TempDir dir;
    const auto empty = dir.path() / "Empty.scene.json";
    // The temporary stream closes at the end of this statement, so the scene is complete on disk
    // before the command reads it.
    std::ofstream(empty)
        << R"({ "scene": "Empty", "objects": [ { "name": "Nav", "components": [ { "type": "NavMeshSurface" } ] } ] })";
    const auto none = dir.path() / "None.scene.json";
    std::ofstream(none)
        << R"({ "scene": "None", "objects": [ { "name": "Floor", "components": [ { "type": "BoxCollider" } ] } ] })";
    struct Case {
        std::string args, message;
    };
    const Case cases[] = {
        {"navmesh '" + empty.string() + "'",
         "Nav: navigation mesh cannot be built from 0 marked colliders: no walkable geometry"},
        {"navmesh '" + empty.string() + "'",
         "Empty.scene.json: the navigation mesh of Nav cannot be built"},
        {"navmesh '" + none.string() + "'", "None.scene.json: no NavMeshSurface in the scene"},
        {"navmesh assets/demo/Follow.scene.json --out /nonexistent-folder/x.obj",
         "/nonexistent-folder/x.obj: "},
        {"navmesh Nowhere", "Nowhere"},
    };
    for (const Case& c : cases) {
        const auto r = qmtest::runQuillmoor(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args << "\n" << r.output;
        EXPECT_THAT(r.output, HasSubstr(c.message)) << c.args;
    }
}

} // namespace
