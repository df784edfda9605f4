#include "CameraFixture.h"
#include "platform/camera/ImpulseSource.h"
#include "platform/core/SceneManager.h"

#include <fstream>
#include <gtest/gtest.h>

namespace platform {
namespace {

class CameraSceneTest : public qmtest::CameraFixture {
protected:
    LoadResult load(const std::string& objects) {
        // A file of its own per load: assets are cached by path.
        const auto file = data.path() / ("Rig" + std::to_string(loads++) + ".scene.json");
        std::ofstream(file) << R"({ "scene": "Rig", "objects": [ )" << objects << "] }";
        return engine->scenes().loadNow(file.string(), LoadSceneMode::Additive);
    }
    int loads = 0;
};

TEST_F(CameraSceneTest, RigLoadsWithItsSceneFields) {
    const auto result = load(R"(
        { "id": "player", "name": "Player", "position": [0, 0, 4] },
        { "id": "cam", "name": "Rig Camera", "tag": "MainCamera", "components": [
            { "type": "Camera", "fieldOfView": 50 },
            { "type": "CameraBrain", "m_UpdateMethod": "ManualUpdate",
              "m_DefaultBlend": { "m_Style": "Custom", "m_Time": 1.5,
                "m_CustomCurve": [ { "time": 1, "value": 1 }, { "time": 0, "value": 0 } ] } } ] },
        { "id": "orbit", "name": "Orbit", "components": [
            { "type": "FreeLookCamera", "m_Priority": 12, "m_Follow": { "ref": "player" },
              "m_LookAt": { "ref": "player" }, "m_Lens": { "FieldOfView": 45 },
              "m_XAxis": { "Value": 30, "m_InputAxisName": "", "m_MaxSpeed": 200 },
              "m_TopRig": { "m_Height": 6, "m_Radius": 2 } } ] },
        { "id": "shaker", "name": "Shaker", "components": [
            { "type": "ImpulseSource", "m_DefaultVelocity": [1, 0, 0],
              "m_Signal": { "m_Amplitude": 0.2, "m_DecayTime": 1 } } ] })");
    ASSERT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors.front());
    auto* rig = result.scene->find("Rig Camera")->getComponent<CameraBrain>();
    auto* orbit = result.scene->find("Orbit")->getComponent<FreeLookCamera>();
    auto* shaker = result.scene->find("Shaker")->getComponent<ImpulseSource>();
    ASSERT_TRUE(rig && orbit && shaker);
    EXPECT_EQ(rig->m_UpdateMethod, UpdateMethod::ManualUpdate);
    EXPECT_EQ(rig->m_DefaultBlend.m_Style, CameraBlendStyle::Custom);
    EXPECT_EQ(rig->m_DefaultBlend.m_Time, 1.5f);
    ASSERT_EQ(rig->m_DefaultBlend.m_CustomCurve.keys.size(), 2u);
    EXPECT_EQ(rig->m_DefaultBlend.m_CustomCurve.keys[0].time, 0) << "keys are sorted by time";
    EXPECT_EQ(orbit->m_Priority, 12);
    EXPECT_EQ(orbit->m_Follow.get(), &result.scene->find("Player")->transform());
    EXPECT_EQ(orbit->m_XAxis.Value, 30);
    EXPECT_EQ(orbit->m_XAxis.m_InputAxisName, "");
    EXPECT_EQ(orbit->m_XAxis.m_MaxSpeed, 200);
    EXPECT_EQ(orbit->m_YAxis.m_InputAxisName, "Mouse Y") << "unwritten fields keep defaults";
    EXPECT_EQ(orbit->m_TopRig.m_Height, 6);
    EXPECT_EQ(shaker->m_Signal.m_Amplitude, 0.2f);
    EXPECT_EQ(shaker->m_Signal.m_Frequency, 8);

    step();
    EXPECT_EQ(rig->activeVirtualCamera(), nullptr) << "a manual brain waits to be told";
    rig->manualUpdate();
    EXPECT_EQ(rig->activeVirtualCamera(), orbit);
    EXPECT_EQ(result.scene->find("Rig Camera")->getComponent<Camera>()->fieldOfView, 45);
}

TEST_F(CameraSceneTest, BadValuesAreReportedWhereTheyAre) {
    struct Case {
        const char* component;
        const char* message;
    };
    const Case cases[] = {
        {R"({ "type": "CameraBrain", "m_UpdateMethod": "Smart" })",
         "/objects/0/components/0/m_UpdateMethod: unknown value \"Smart\""},
        {R"({ "type": "CameraBrain", "m_DefaultBlend": { "m_Style": "Linear", "m_Tme": 1 } })",
         "/objects/0/components/0/m_DefaultBlend/m_Tme: unknown field"},
        {R"({ "type": "CameraBrain", "m_DefaultBlend": { "m_CustomCurve": { "time": 0 } } })",
         "/objects/0/components/0/m_DefaultBlend/m_CustomCurve: expected an array"},
        {R"({ "type": "FreeLookCamera", "m_XAxis": { "m_Wrap": 1 } })",
         "/objects/0/components/0/m_XAxis/m_Wrap: expected a boolean"},
    };
    for (const Case& c : cases) {
        const auto result = load(std::string(R"({ "id": "x", "name": "X", "components": [ )") +
                                 c.component + "] }");
        EXPECT_FALSE(result.ok()) << c.component;
        ASSERT_FALSE(result.errors.empty()) << c.component;
        EXPECT_NE(result.errors.front().find(c.message), std::string::npos)
            << result.errors.front();
    }
}

} // namespace
} // namespace platform
