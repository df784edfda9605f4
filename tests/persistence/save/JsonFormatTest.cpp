#include "persistence/save/JsonFormat.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string defaultWith(const std::string& pointer, const nlohmann::ordered_json& value) {
    nlohmann::ordered_json json = save::toJson(GameData());
    json[nlohmann::ordered_json::json_pointer(pointer)] = value;
    return json.dump();
}

std::string defaultWithout(const std::string& pointer, const std::string& field) {
    nlohmann::ordered_json json = save::toJson(GameData());
    json[nlohmann::ordered_json::json_pointer(pointer)].erase(field);
    return json.dump();
}

TEST(SaveJson, RefusesBadInputSayingWhatAndWhere) {
    const struct {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"not JSON", "{\"m_PlayerData\": }", "not valid JSON at byte 17: "},
        {"not an object", "[1]", "at /: expected the record as a JSON object, found array"},
        {"unknown field", defaultWith("/m_PlayerData/Gems", 3),
         "at /m_PlayerData/Gems: is not a field of this record"},
        {"missing field", defaultWithout("/m_EpisodeData/0", "Unlock"),
         "at /m_EpisodeData/0/Unlock: is missing"},
        {"bool as number", defaultWith("/m_EpisodeData/0/m_LevelData/3/Unlock", 1),
         "at /m_EpisodeData/0/m_LevelData/3/Unlock: expected true or false, found 1"},
        {"int too large", defaultWith("/m_PlayerData/PlayerCoins", 2147483648LL),
         "at /m_PlayerData/PlayerCoins: expected a 32-bit integer, found 2147483648"},
        {"int too small", defaultWith("/CurrentLevel", -2147483649LL),
         "at /CurrentLevel: expected a 32-bit integer, found -2147483649"},
        {"fraction", defaultWith("/CurrentEpisode", 1.5),
         "at /CurrentEpisode: expected a 32-bit integer, found 1.5"},
        {"name not text", defaultWith("/m_WeaponData/m_Weapons/1/Weapon/0/Name", 7),
         "at /m_WeaponData/m_Weapons/1/Weapon/0/Name: expected a string or null, found 7"},
        {"entry not object", defaultWith("/m_EpisodeData/0/m_LevelData/0", "Level1"),
         "at /m_EpisodeData/0/m_LevelData/0: expected an object or null, found \"Level1\""},
        {"array not array",
         defaultWith("/m_WeaponData/m_Weapons", nlohmann::ordered_json::object()),
         "at /m_WeaponData/m_Weapons: expected an array or null, found {}"},
    };
    for (const auto& c : cases) {
        const save::JsonRecord r = save::fromJson(c.text);
        EXPECT_FALSE(r.data) << c.name;
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << c.name << ": " << r.error;
    }
}

TEST(SaveJson, NullsAndExtremesAreKept) {
    nlohmann::ordered_json json = save::toJson(GameData());
    json["m_CharacterData"] = nullptr;
    json["m_EpisodeData"][0]["m_LevelData"][2] = nullptr;
    json["m_EpisodeData"][0]["m_LevelData"][3]["LevelSceneName"] = nullptr;
    json["m_WeaponData"]["m_Weapons"][1]["Weapon"] = nullptr;
    json["m_PlayerData"]["PlayerCoins"] = -2147483648LL;
    json["CurrentLevel"] = 2147483647;
    const save::JsonRecord r = save::fromJson(json.dump());
    ASSERT_TRUE(r.data) << r.error;
    EXPECT_EQ(save::toJson(*r.data), json);
}

} // namespace
