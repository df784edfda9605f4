#pragma once

#include "persistence/nrbf/Graph.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace save {

// The display name of the library the record classes belong to in the stream.
inline constexpr std::string_view kLibraryName =
    "Quillmoor.Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

enum class RecordClass : std::uint8_t {
    GameData,
    PlayerData,
    CharacterData,
    WeaponData,
    WeaponCategoriesData,
    WeaponSelectionData,
    EpisodeData,
    LevelData,
};
inline constexpr std::size_t kRecordClassCount = 8;

// A record class as the stream describes it: its name and its members in declaration order.
const std::shared_ptr<const nrbf::ClassInfo>& classInfo(RecordClass type);

// Every record class, indexed by RecordClass: the member types of class records written without
// them come from here.
const std::array<std::shared_ptr<const nrbf::ClassInfo>, kRecordClassCount>& recordClasses();

// The element type of an array of a record class.
nrbf::TypeRef arrayElement(RecordClass type);

} // namespace save
