// The level scene's house as the levels rely on it: the starting lighting, the sky materials of
// the three lighting sets, the level starts, and the car, family and television the level data
// drives by id.

#include "levels/LevelUtilities.h"
#include "platform/core/Find.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/rendering/Lighting.h"
#include "platform/rendering/MaterialAssets.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/rendering/VideoPlayer.h"
#include "support/GameFixture.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace {

// Checks the shipped House scene against what the level data and level code expect to find in it.
// Each HouseScene test gets its own additive load from SetUp, then looks objects up by path or
// reads the lighting service; no level is played, so the values seen are the scene's own. The sky
// materials are read from their asset files, and the id check at the end parses the scene's JSON
// without the fixture or its engine.
class HouseScene : public qmtest::GameFixture {
protected:
    void SetUp() override {
        // The base fixture has to come first, since the load uses its engine. A failed ASSERT here
        // makes GoogleTest skip the test body, so no test runs against a scene that did not load.
        GameFixture::SetUp();
        ASSERT_TRUE(engine->scenes().loadNow("House", platform::LoadSceneMode::Additive).ok());
    }
    platform::GameObject& object(const char* path) const {
        platform::GameObject* go = platform::findGameObject(path);
        EXPECT_NE(go, nullptr) << path;
        return *go;
    }
};

TEST_F(HouseScene, StartsInDaylightFromItsRenderSettings) {
    const auto& lighting = engine->service<platform::Lighting>();
    ASSERT_NE(lighting.skybox, nullptr);
    EXPECT_EQ(lighting.skybox->name(), "SkyDay");
    ASSERT_EQ(lighting.lightmaps.size(), 1u);
    EXPECT_EQ(lighting.lightmaps[0].lightmapDir.name, "HouseDayDir");
    EXPECT_EQ(lighting.lightmaps[0].lightmapColor.name, "HouseDayColor");
}

TEST_F(HouseScene, EverySkyMaterialSetsEveryLightingProperty) {
    const char* properties[] = {"_ZenithR",  "_ZenithG",  "_ZenithB", "_SunX",    "_SunY",
                                "_SunZ",     "_SunR",     "_SunG",    "_SunB",    "_AmbientR",
                                "_AmbientG", "_AmbientB", "_GroundR", "_GroundG", "_GroundB",
                                "_FogStart", "_FogEnd"};
    for (const char* sky : {"SkyDay", "SkyEvening", "SkyEveningLit"}) {
        SCOPED_TRACE(sky);
        std::string error;
        // Read straight from the asset, for instance materials/SkyDay.material.json, so the
        // evening skies are checked even though the scene starts with the day one.
        const auto material = platform::readMaterialAsset(
            engine->assets(), std::string("materials/") + sky + ".material.json", error);
        ASSERT_NE(material, nullptr) << error;
        EXPECT_EQ(material->name(), sky);
        for (const char* p : properties)
            EXPECT_TRUE(material->hasFloat(p)) << p;
        // Both comparisons are strict: a sun exactly at the horizon fails, and so does fog whose
        // start and end coincide.
        EXPECT_GT(material->getFloat("_SunY"), 0) << "the sun is below the horizon";
        EXPECT_LT(material->getFloat("_FogStart"), material->getFloat("_FogEnd"));
    }
}

TEST_F(HouseScene, EachLevelStartIsItsSpawnPoint) {
    struct Start {
        const char* spawn;
        float x, z, heading;
    };
    // x, z and the heading in degrees about the vertical axis; the height is not compared.
    const Start starts[] = {{"SpawnPoints/Spawn1", -8.5f, -0.6f, 270},
                            {"SpawnPoints/Spawn2", -5, 4, 270},
                            {"SpawnPoints/Spawn3", -1, -0.5f, 90},
                            {"SpawnPoints/Spawn4", 1, -4, 180},
                            {"SpawnPoints/Spawn5", 3.7f, -0.5f, 0}};
    for (const Start& s : starts) {
        SCOPED_TRACE(s.spawn);
        const platform::Transform& t = object(s.spawn).transform();
        EXPECT_NEAR(t.position().x, s.x, 1e-4f);
        EXPECT_NEAR(t.position().z, s.z, 1e-4f);
        // A plain difference with no wrap at 360: a heading reported as -90 would not match 270.
        EXPECT_NEAR(t.eulerAngles().y, s.heading, 1e-3f);
    }
}

TEST_F(HouseScene, TheCarsWheelsSpinOnlyWhenALevelSetsTheirSpeed) {
    auto* tyres = object("Car").getComponent<rotate_tyre>();
    ASSERT_NE(tyres, nullptr);
    EXPECT_EQ(tyres->speed, 0);
    // Sets make the order of t1 to t4 irrelevant, yet still catch a wheel assigned twice: the set
    // would shrink to three entries and differ from the four expected.
    const std::set<platform::Transform*> wheels{tyres->t1.get(), tyres->t2.get(), tyres->t3.get(),
                                                tyres->t4.get()};
    EXPECT_EQ(wheels, (std::set<platform::Transform*>{&object("Car/WheelFrontLeft").transform(),
                                                      &object("Car/WheelFrontRight").transform(),
                                                      &object("Car/WheelRearLeft").transform(),
                                                      &object("Car/WheelRearRight").transform()}));
}

TEST_F(HouseScene, TheTelevisionScreenCanPlayVideo) {
    platform::GameObject& screen = object("Environment/Rooms/LivingRoom/Screen");
    EXPECT_NE(screen.getComponent<platform::MeshRenderer>(), nullptr);
    EXPECT_NE(screen.getComponent<platform::VideoPlayer>(), nullptr);
}

// Level data names these objects by id; a rename here would break it silently until load.
TEST(HouseSceneFile, KeepsTheIdsTheLevelsReferTo) {
    std::ifstream in(std::string(QM_SOURCE_DIR) + "/assets/scenes/House.scene.json");
    const auto doc = nlohmann::json::parse(in);
    std::set<std::string> ids;
    // A named std::function, because the lambda calls itself; capturing by reference lets it reach
    // both itself and ids.
    const std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& o) {
        if (o.contains("id")) ids.insert(o["id"].get<std::string>());
        // An object without children yields an empty array, which ends the recursion there.
        for (const auto& child : o.value("children", nlohmann::json::array()))
            collect(child);
    };
    for (const auto& o : doc["objects"])
        collect(o);
    for (const char* id : {"env", "spawn-1", "spawn-2", "spawn-3", "spawn-4", "spawn-5", "car",
                           "car-wheel-fl", "car-wheel-fr", "car-wheel-rl", "car-wheel-rr",
                           "car-boot", "family", "mom", "dad", "brother", "tv-screen", "lighting"})
        EXPECT_TRUE(ids.count(id)) << id;
}

} // namespace
