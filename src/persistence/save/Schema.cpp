#include "persistence/save/Schema.h"

#include <array>
#include <string>
#include <utility>

namespace save {
namespace {

using nrbf::BinaryType;
using nrbf::ClassInfo;
using nrbf::PrimitiveType;
using nrbf::TypeRef;

TypeRef int32() {
    return {BinaryType::Primitive, PrimitiveType::Int32, {}, {}};
}
TypeRef boolean() {
    return {BinaryType::Primitive, PrimitiveType::Boolean, {}, {}};
}
TypeRef text() {
    return {BinaryType::String, PrimitiveType::None, {}, {}};
}
TypeRef object(std::string name) {
    return {BinaryType::Class, PrimitiveType::None, std::move(name), std::string(kLibraryName)};
}
TypeRef arrayOf(const std::string& name) {
    return object(name + "[]");
}

std::shared_ptr<const ClassInfo> make(std::string name,
                                      std::vector<std::pair<std::string, TypeRef>> members) {
    ClassInfo info;
    info.name = std::move(name);
    info.library = std::string(kLibraryName);
    for (auto& [member, type] : members) {
        info.memberNames.push_back(std::move(member));
        info.memberTypes.push_back(std::move(type));
    }
    return std::make_shared<const ClassInfo>(std::move(info));
}

std::array<std::shared_ptr<const ClassInfo>, kRecordClassCount> makeAll() {
    return {
        make("GameData", {{"m_PlayerData", object("PlayerData")},
                          {"m_CharacterData", object("CharacterData")},
                          {"m_WeaponData", object("WeaponData")},
                          {"CurrentEpisode", int32()},
                          {"CurrentLevel", int32()},
                          {"m_EpisodeData", arrayOf("EpisodeData")}}),
        make("PlayerData", {{"PlayerCoins", int32()}}),
        make("CharacterData", {{"CurrentCharacter", int32()}}),
        make("WeaponData", {{"CurrentLightWeapon", int32()},
                            {"CurrentHeavyWeapon", int32()},
                            {"CurrentRangedWeapon", int32()},
                            {"m_Weapons", arrayOf("WeaponCategoriesData")}}),
        make("WeaponCategoriesData", {{"Weapon", arrayOf("WeaponSelectionData")}}),
        make("WeaponSelectionData", {{"Name", text()}, {"unlock", boolean()}}),
        make("EpisodeData", {{"EpisodeTotalLevel", int32()},
                             {"Unlock", boolean()},
                             {"m_LevelData", arrayOf("LevelData")}}),
        make("LevelData", {{"LevelSceneName", text()}, {"Unlock", boolean()}}),
    };
}

} // namespace

const std::array<std::shared_ptr<const ClassInfo>, kRecordClassCount>& recordClasses() {
    static const std::array<std::shared_ptr<const ClassInfo>, kRecordClassCount> all = makeAll();
    return all;
}

const std::shared_ptr<const ClassInfo>& classInfo(RecordClass type) {
    return recordClasses()[static_cast<std::size_t>(type)];
}

TypeRef arrayElement(RecordClass type) {
    return object(classInfo(type)->name);
}

} // namespace save
