#include "support/RunExe.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <string>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A copy of the shipped assets with one scene whose relay calls go wrong in every way a designer
// can get a scene event wrong, and one broken timeline.
TEST(ValidateSceneEvents, NamesFileAndPointerOfEachBadCall) {
    qmtest::TempDir dir;
    const auto assets = dir.path() / "assets";
    std::filesystem::copy(std::filesystem::path(QM_SOURCE_DIR) / "assets", assets,
                          std::filesystem::copy_options::recursive);
    std::ofstream(assets / "demo" / "Bad.scene.json") << R"({ "scene": "Bad", "objects": [
  { "id": "cm", "components": [ { "type": "AS.CameraManager" } ] },
  { "id": "relay", "components": [ { "type": "EventTriggers", "OnStartEvent": [
    { "target": "nobody", "type": "AS.CameraManager", "method": "Shake" },
    { "target": "cm", "type": "AS.CameraManagr", "method": "Shake" },
    { "target": "cm", "type": "AS.CameraManager", "method": "Shak" },
    { "target": "cm", "type": "AS.CameraManager", "method": "CameraRotateTo", "arg": true },
    { "target": "cm", "type": "AS.CameraManager", "method": "BlendModeChange", "arg": "EaseIn" },
    { "target": "cm", "type": "AS.CameraManager", "method": "BlendModeChange",
      "arg": { "m_Style": "Wobble", "m_Time": 1 } },
    { "target": "relay", "type": "AS.CameraManager", "method": "Shake" },
    { "target": "relay", "type": "DelayTriggerEvent", "method": "TriggerEvent" },
    { "target": "cm", "type": "AS.CameraManager", "method": "BlendModeChange",
      "arg": { "m_Style": "Cut", "m_Time": 0 } } ] } ] } ] })";
    std::ofstream(assets / "timelines" / "Bad.timeline.json")
        << R"({ "duration": 0, "tracks": [ { "kind": "Marker", "streamName": "Signals" } ] })";

    const auto r = qmtest::runQuillmoor("validate --assets '" + assets.string() + "'");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    const std::string at = "Bad.scene.json:/objects/1/components/0/OnStartEvent/";
    for (const std::string& expected : {
             at + "0/target: no object with id \"nobody\" in this file",
             at + "1/type: unknown type \"AS.CameraManagr\"",
             at + "2/method: AS.CameraManager has no operation \"Shak\"",
             at + "3/arg: expected a number, found a boolean",
             at + "4/arg: expected an object, found a string",
             at + "5/arg/m_Style: unknown value \"Wobble\"",
             at + "6/target: object \"relay\" has no AS.CameraManager",
             at + "7/target: object \"relay\" has no DelayTriggerEvent",
             std::string("Bad.timeline.json:/duration: must be greater than 0"),
         })
        EXPECT_THAT(r.output, HasSubstr(expected));
    EXPECT_THAT(r.output, Not(HasSubstr(at + "8/")));
}

} // namespace
