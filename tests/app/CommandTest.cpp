/*
 * Runs the built executable as a child process and judges it by its exit code and captured output.
 * The run command is checked on a demo scene driven by a scenario file, then on a scenario and a
 * scene that must be refused. The validate command is checked on the shipped assets, then on a
 * copy with broken scene files added. Folders that a test writes to are temporary, so the source
 * tree stays as it was.
 */
#include "support/RunExe.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>

using qmtest::runQuillmoor;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(RunCommand, DispatcherDemoScenario) {
    qmtest::TempDir data;
    const auto r = runQuillmoor("run --data-dir '" + data.path().string() +
                                "' --scene assets/demo/Dispatcher.scene.json --scenario "
                                "tests/app/scenarios/dispatcher.jsonl");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The order matters as much as the text: m_TickUpdate is probed as 3 early on and as 2 later,
    // so a line appearing out of turn means the dispatcher's timing changed.
    qmtest::expectInOrder(r.output, {
                                        "[probe] GameManager AS.GameManager.m_TickUpdate = 3",
                                        "[probe] SpinnerA DemoSpinner.inits = 1",
                                        "[probe] SpinnerB DemoSpinner.inits = 1",
                                        "[info] hello world",
                                        "[probe] tag:Player Transform.position = (4, 0, 6)",
                                        "[probe] AS.GameManager.Controller.CanControl = false",
                                        "[probe] SpinnerA Transform.eulerAngles = (0, 90, 0)",
                                        "[probe] GameManager AS.GameManager.m_TickUpdate = 2",
                                        "[probe] SpinnerB Transform.eulerAngles = (0, 46.5, 0)",
                                    });
    EXPECT_THAT(r.output, Not(HasSubstr("[error]")));
}

TEST(RunCommand, BadScenarioOrSceneExitsOneWithTheReason) {
    qmtest::TempDir dir;
    const auto scenario = dir.path() / "bad.jsonl";
    std::ofstream(scenario)
        << "{\"frame\": 0, \"probe\": \"scenes\"}\n{\"frame\": 1, \"jump\": true}\n";
    auto r = runQuillmoor("run --data-dir '" + dir.path().string() +
                          "' --scene assets/demo/Dispatcher.scene.json --scenario '" +
                          scenario.string() + "'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.output, HasSubstr("bad.jsonl:2: each line needs"));

    // The second failure comes from the scene name alone, as no scenario is passed here.
    r = runQuillmoor("run --data-dir '" + dir.path().string() + "' --scene NoSuchScene --frames 1");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.output, HasSubstr("NoSuchScene"));
}

TEST(Validate, ShippedAssetsPass) {
    const auto r = runQuillmoor("validate");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_THAT(r.output, HasSubstr("validate ok"));
}

TEST(Validate, BrokenCopyNamesFileAndPointerOfEachError) {
    qmtest::TempDir dir;
    const auto assets = dir.path() / "assets";
    // A full copy keeps every reference between assets intact. Since the shipped assets validate,
    // the errors can come only from the files added below.
    std::filesystem::copy(std::filesystem::path(QM_SOURCE_DIR) / "assets", assets,
                          std::filesystem::copy_options::recursive);
    // Each call adds one scene file with a single mistake. All are checked in one run, so
    // validation has to go on after its first error.
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(assets / "demo" / name) << text;
    };
    // Cut off in the middle of the array, so there is no document to point into and the message
    // gives a byte position instead of a pointer.
    write("BadJson.scene.json", R"({ "objects": [ )");
    write("UnknownType.scene.json",
          R"({ "objects": [ { "components": [ { "type": "AS.GameManagr" } ] } ] })");
    write("UnknownField.scene.json",
          R"({ "objects": [ { "components": [ { "type": "DemoSpinner", "speed": 1 } ] } ] })");
    write(
        "WrongValue.scene.json",
        R"({ "objects": [ { "components": [ { "type": "DemoSpinner", "degreesPerSecond": "fast" } ] } ] })");
    // The target "gm" exists and its type is right, leaving the method name as the only mistake.
    // The spinner sits in the second object, hence /objects/1 in the expected pointer.
    write("UnknownOperation.scene.json",
          R"({ "objects": [ { "id": "gm", "components": [ { "type": "AS.GameManager" } ] },
        { "components": [ { "type": "DemoSpinner", "OnInit": [ { "target": "gm", "type": "AS.GameManager", "method": "Strat" } ] } ] } ] })");
    // The reference is well formed but names an id that no object in the scene has. The pointer
    // expected for it ends at the field, Player, not at the "ref" inside it.
    write(
        "MissingId.scene.json",
        R"({ "objects": [ { "components": [ { "type": "AS.GameManager", "Player": { "ref": "nobody" } } ] } ] })");
    const auto r = runQuillmoor("validate --assets '" + assets.string() + "'");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_THAT(r.output, HasSubstr("BadJson.scene.json: invalid JSON at byte"));
    EXPECT_THAT(
        r.output,
        HasSubstr(
            "UnknownType.scene.json:/objects/0/components/0/type: unknown type \"AS.GameManagr\""));
    EXPECT_THAT(r.output, HasSubstr("UnknownField.scene.json:/objects/0/components/0/speed: "
                                    "DemoSpinner has no field \"speed\""));
    EXPECT_THAT(
        r.output,
        HasSubstr(
            "WrongValue.scene.json:/objects/0/components/0/degreesPerSecond: expected a number"));
    EXPECT_THAT(r.output, HasSubstr("UnknownOperation.scene.json:/objects/1/components/0/OnInit/0/"
                                    "method: AS.GameManager has no operation \"Strat\""));
    EXPECT_THAT(
        r.output,
        HasSubstr(
            "MissingId.scene.json:/objects/0/components/0/Player: no object with id \"nobody\""));
}
