// Level 3, the lights: the evening lighting from the start, the little brother following, a switch
// per room lighting that room's lamp, the last one lighting the house, and his thanks.

#include "interaction/HumanoidBehavior.h"
#include "levels/level3to5_house.h"
#include "levels/switchlights.h"
#include "narrative/Dialogue.h"
#include "platform/core/Find.h"
#include "platform/rendering/Lighting.h"
#include "platform/rendering/MeshRenderer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

class LightsLevel : public levelplay::HouseLevel {
protected:
    const std::string root = "Activities/Lights/";
    std::string skybox() const {
        const auto& sky = engine->service<Lighting>().skybox;
        return sky ? sky->name() : "(none)";
    }
    std::string lightmap() const {
        const auto& maps = engine->service<Lighting>().lightmaps;
        return maps.empty() ? "(none)" : maps.front().lightmapColor.name;
    }
    // The one he says his lines as.
    Transform& brother() const {
        auto& talk = get<AS::DialogueTrigger>(root + "BrotherIsAfraid");
        EXPECT_TRUE(talk.dialogues.Human);
        return talk.dialogues.Human->transform();
    }
};

TEST_F(LightsLevel, IsPlayedRoomByRoomWithTheBrotherBehindAndEndsWithTheHouseLit) {
    start(3);
    EXPECT_EQ(skybox(), "SkyEvening") << "the evening is there from the level's start";
    EXPECT_EQ(lightmap(), "HouseEveningColor");

    const std::vector<std::string> rooms = {"Bedroom", "LaundryRoom", "Kitchen", "LivingRoom",
                                            "DiningRoom"};
    std::vector<std::string> litOrder;
    float brotherFarthestEast = -100;
    const bool finished = play(3, 240, [&] {
        brotherFarthestEast = std::max(brotherFarthestEast, brother().position().x);
        for (const std::string& room : rooms) {
            const bool lit = object(root + "Lamps/" + room + "Lamp/Light").activeSelf();
            // A lamp that is on glows: its bulb always does, its shade from the switch on.
            const std::string lamp = root + "Lamps/" + room + "Lamp/";
            if (GameObject* shade = findGameObject(lamp + "Shade")) {
                const Color glow = shade->getComponent<MeshRenderer>()->materials[0]->emission;
                EXPECT_EQ(glow.r > 0, lit) << room << ": the shade glows while the lamp is on";
            }
            EXPECT_GT(get<MeshRenderer>(lamp + "Light/Bulb").materials[0]->emission.r, 0) << room;
            if (!lit || std::find(litOrder.begin(), litOrder.end(), room) != litOrder.end())
                continue;
            litOrder.push_back(room);
            EXPECT_TRUE(object(root + "Switches/" + room + "Switch/On").activeSelf()) << room;
            EXPECT_FALSE(object(root + "Switches/" + room + "Switch/Off").activeSelf()) << room;
            // Until the last room the house keeps the evening.
            if (room != rooms.back()) {
                EXPECT_EQ(skybox(), "SkyEvening") << room;
            }
        }
    });
    ASSERT_TRUE(finished) << "lit so far: " << litOrder.size();
    EXPECT_EQ(litOrder, rooms) << "one room at a time, in the order the briefings give";
    // He came along the hall to the dining room at its east end.
    EXPECT_GT(brotherFarthestEast, 5);
    Vector3 apart = brother().position() - player().position();
    apart.y = 0;
    EXPECT_LT(apart.magnitude(), 4) << "and is by the player for his thanks";
    EXPECT_EQ(skybox(), "SkyEveningLit") << "the last switch lights the whole house";
    EXPECT_EQ(lightmap(), "HouseEveningLitColor");
    EXPECT_TRUE(get<switchlights>(root + "HouseLighting").check);
    const std::vector<std::string> said = linesSeen();
    ASSERT_EQ(said.size(), 4u) << ::testing::PrintToString(said);
    EXPECT_EQ(said.front(), "It's so dark... I don't like the dark.");
    EXPECT_EQ(said.back(), "I'm not afraid any more. Thank you!");
    EXPECT_FALSE(log.contains(LogLevel::Warning, "")) << log.lines().front().text;
    EXPECT_FALSE(log.contains(LogLevel::Error, ""));
}

TEST_F(LightsLevel, TheLastChoiceOfLightingStays) {
    start(3);
    auto& lights = get<switchlights>(root + "HouseLighting");
    struct Case {
        std::vector<bool> clicks;
        const char* sky;
        const char* map;
    };
    for (const Case& c : {Case{{true, false}, "SkyEvening", "HouseEveningColor"},
                          Case{{false, true}, "SkyEveningLit", "HouseEveningLitColor"},
                          Case{{true, true, false}, "SkyEvening", "HouseEveningColor"}}) {
        SCOPED_TRACE(c.sky);
        for (bool on : c.clicks)
            lights.onclick(on);
        EXPECT_EQ(lights.check, c.clicks.back());
        EXPECT_EQ(skybox(), c.sky);
        EXPECT_EQ(lightmap(), c.map);
        ASSERT_EQ(engine->service<Lighting>().lightmaps.size(), 1u);
    }
}

TEST_F(LightsLevel, OtherLevelsKeepTheDaylight) {
    for (int level : {1, 4, 5}) {
        SCOPED_TRACE(level);
        engine->service<Lighting>().skybox.reset();
        start(level);
        frames(120);
        EXPECT_EQ(skybox(), "SkyDay") << "the evening belongs to the lights level only";
    }
}

} // namespace
