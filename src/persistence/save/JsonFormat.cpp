#include "persistence/save/JsonFormat.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace save {
namespace {

using Json = nlohmann::ordered_json;

Json text(const std::optional<std::string>& value) {
    return value ? Json(*value) : Json(nullptr);
}

template <class T, class F> Json object(const std::shared_ptr<T>& item, F&& fields) {
    return item ? fields(*item) : Json(nullptr);
}

template <class T, class F>
Json array(const std::optional<std::vector<std::shared_ptr<T>>>& items, F&& fields) {
    if (!items) return nullptr;
    Json out = Json::array();
    for (const auto& item : *items)
        out.push_back(object(item, fields));
    return out;
}

Json level(const LevelData& d) {
    return {{"LevelSceneName", text(d.LevelSceneName)}, {"Unlock", d.Unlock}};
}
Json episode(const EpisodeData& d) {
    return {{"EpisodeTotalLevel", d.EpisodeTotalLevel},
            {"Unlock", d.Unlock},
            {"m_LevelData", array(d.m_LevelData, level)}};
}
Json weapon(const WeaponSelectionData& d) {
    return {{"Name", text(d.Name)}, {"unlock", d.unlock}};
}
Json category(const WeaponCategoriesData& d) {
    return {{"Weapon", array(d.Weapon, weapon)}};
}
Json weapons(const WeaponData& d) {
    return {{"CurrentLightWeapon", d.CurrentLightWeapon},
            {"CurrentHeavyWeapon", d.CurrentHeavyWeapon},
            {"CurrentRangedWeapon", d.CurrentRangedWeapon},
            {"m_Weapons", array(d.m_Weapons, category)}};
}
Json player(const PlayerData& d) {
    return {{"PlayerCoins", d.PlayerCoins}};
}
Json character(const CharacterData& d) {
    return {{"CurrentCharacter", d.CurrentCharacter}};
}

struct JsonFailure {
    std::string message;
};

// Reads one JSON object into a record, checking that it has exactly the record's fields.
class Fields {
public:
    Fields(const Json& json, std::string path, std::vector<const char*> names)
        : json_(json), path_(std::move(path)) {
        for (const auto& [key, value] : json_.items()) {
            bool known = false;
            for (const char* name : names)
                known = known || key == name;
            if (!known) fail(path_ + "/" + key, "is not a field of this record");
        }
        for (const char* name : names) {
            if (!json_.contains(name)) fail(path_ + "/" + name, "is missing");
        }
    }

    [[noreturn]] static void fail(const std::string& path, const std::string& what) {
        throw JsonFailure{"at " + (path.empty() ? std::string("/") : path) + ": " + what};
    }

    std::string path(const char* name) const { return path_ + "/" + name; }
    const Json& at(const char* name) const { return json_.at(name); }

    int integer(const char* name) const {
        const Json& value = at(name);
        const bool fits =
            (value.is_number_integer() && !value.is_number_unsigned() &&
             value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
             value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max()) ||
            (value.is_number_unsigned() &&
             value.get<std::uint64_t>() <=
                 static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()));
        if (!fits) fail(path(name), "expected a 32-bit integer, found " + value.dump());
        return static_cast<int>(value.get<std::int64_t>());
    }

    bool boolean(const char* name) const {
        const Json& value = at(name);
        if (!value.is_boolean()) fail(path(name), "expected true or false, found " + value.dump());
        return value.get<bool>();
    }

    std::optional<std::string> text(const char* name) const {
        const Json& value = at(name);
        if (value.is_null()) return std::nullopt;
        if (!value.is_string())
            fail(path(name), "expected a string or null, found " + value.dump());
        return value.get<std::string>();
    }

private:
    const Json& json_;
    std::string path_;
};

template <class T, class F>
std::shared_ptr<T> parseObject(const Json& json, const std::string& path, F&& parse) {
    if (json.is_null()) return nullptr;
    if (!json.is_object()) Fields::fail(path, "expected an object or null, found " + json.dump());
    return parse(json, path);
}

template <class T, class F>
std::optional<std::vector<std::shared_ptr<T>>> parseArray(const Json& json, const std::string& path,
                                                          F&& parse) {
    if (json.is_null()) return std::nullopt;
    if (!json.is_array()) Fields::fail(path, "expected an array or null, found " + json.dump());
    std::vector<std::shared_ptr<T>> items;
    items.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        items.push_back(parseObject<T>(json[i], path + "/" + std::to_string(i), parse));
    }
    return items;
}

std::shared_ptr<LevelData> parseLevel(const Json& json, const std::string& path) {
    const Fields f(json, path, {"LevelSceneName", "Unlock"});
    auto d = std::make_shared<LevelData>(std::string(), f.boolean("Unlock"));
    d->LevelSceneName = f.text("LevelSceneName");
    return d;
}

std::shared_ptr<EpisodeData> parseEpisode(const Json& json, const std::string& path) {
    const Fields f(json, path, {"EpisodeTotalLevel", "Unlock", "m_LevelData"});
    auto d = std::make_shared<EpisodeData>(0, f.boolean("Unlock"));
    d->EpisodeTotalLevel = f.integer("EpisodeTotalLevel");
    d->m_LevelData = parseArray<LevelData>(f.at("m_LevelData"), f.path("m_LevelData"), parseLevel);
    return d;
}

std::shared_ptr<WeaponSelectionData> parseWeapon(const Json& json, const std::string& path) {
    const Fields f(json, path, {"Name", "unlock"});
    auto d = std::make_shared<WeaponSelectionData>(f.boolean("unlock"));
    d->Name = f.text("Name");
    return d;
}

std::shared_ptr<WeaponCategoriesData> parseCategory(const Json& json, const std::string& path) {
    const Fields f(json, path, {"Weapon"});
    auto d = std::make_shared<WeaponCategoriesData>(0);
    d->Weapon = parseArray<WeaponSelectionData>(f.at("Weapon"), f.path("Weapon"), parseWeapon);
    return d;
}

std::shared_ptr<WeaponData> parseWeapons(const Json& json, const std::string& path) {
    const Fields f(
        json, path,
        {"CurrentLightWeapon", "CurrentHeavyWeapon", "CurrentRangedWeapon", "m_Weapons"});
    auto d = std::make_shared<WeaponData>(BlankRecord{});
    d->CurrentLightWeapon = f.integer("CurrentLightWeapon");
    d->CurrentHeavyWeapon = f.integer("CurrentHeavyWeapon");
    d->CurrentRangedWeapon = f.integer("CurrentRangedWeapon");
    d->m_Weapons =
        parseArray<WeaponCategoriesData>(f.at("m_Weapons"), f.path("m_Weapons"), parseCategory);
    return d;
}

std::shared_ptr<PlayerData> parsePlayer(const Json& json, const std::string& path) {
    const Fields f(json, path, {"PlayerCoins"});
    return std::make_shared<PlayerData>(f.integer("PlayerCoins"));
}

std::shared_ptr<CharacterData> parseCharacter(const Json& json, const std::string& path) {
    const Fields f(json, path, {"CurrentCharacter"});
    return std::make_shared<CharacterData>(f.integer("CurrentCharacter"));
}

std::shared_ptr<GameData> parseGame(const Json& json, const std::string& path) {
    const Fields f(json, path,
                   {"m_PlayerData", "m_CharacterData", "m_WeaponData", "CurrentEpisode",
                    "CurrentLevel", "m_EpisodeData"});
    auto d = std::make_shared<GameData>(BlankRecord{});
    d->m_PlayerData =
        parseObject<PlayerData>(f.at("m_PlayerData"), f.path("m_PlayerData"), parsePlayer);
    d->m_CharacterData = parseObject<CharacterData>(f.at("m_CharacterData"),
                                                    f.path("m_CharacterData"), parseCharacter);
    d->m_WeaponData =
        parseObject<WeaponData>(f.at("m_WeaponData"), f.path("m_WeaponData"), parseWeapons);
    d->CurrentEpisode = f.integer("CurrentEpisode");
    d->CurrentLevel = f.integer("CurrentLevel");
    d->m_EpisodeData =
        parseArray<EpisodeData>(f.at("m_EpisodeData"), f.path("m_EpisodeData"), parseEpisode);
    return d;
}

} // namespace

nlohmann::ordered_json toJson(const GameData& d) {
    return {{"m_PlayerData", object(d.m_PlayerData, player)},
            {"m_CharacterData", object(d.m_CharacterData, character)},
            {"m_WeaponData", object(d.m_WeaponData, weapons)},
            {"CurrentEpisode", d.CurrentEpisode},
            {"CurrentLevel", d.CurrentLevel},
            {"m_EpisodeData", array(d.m_EpisodeData, episode)}};
}

JsonRecord fromJson(std::string_view text) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        const std::size_t detail = what.find(": ");
        if (detail != std::string::npos) what = what.substr(detail + 2);
        // The parser counts from 1; offsets elsewhere count from 0.
        const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
        return {nullptr, "not valid JSON at byte " + std::to_string(at) + ": " + what};
    }
    if (!json.is_object()) {
        return {nullptr, "at /: expected the record as a JSON object, found " +
                             std::string(json.type_name())};
    }
    try {
        return {parseGame(json, ""), {}};
    } catch (const JsonFailure& failure) {
        return {nullptr, failure.message};
    }
}

} // namespace save
