#pragma once

#include "persistence/save/GameData.h"

#include <optional>
#include <string>

// The record-level operations of the progress manager. Each takes the record in memory (null
// when none is loaded) and, when it cannot do what was asked, returns why and changes nothing.
namespace save {

template <class T> struct Lookup {
    T value{};
    std::optional<std::string> error;
};

// 0 when there is no record or no player data.
Lookup<int> coins(const GameData* data);

// Adds to the coin total, saturating at the limits of a 32-bit integer; returns the new total.
Lookup<int> addCoins(GameData* data, int coins);

// The label text for a coin total: "X500".
std::string coinLabel(int total);

// false when the episode or level is not there.
Lookup<bool> levelIsUnlock(const GameData* data, int episode, int level);

// The scene name of the current level; empty when that level or its name is not there.
Lookup<std::string> currentLevelScene(const GameData* data);

// Unlocks the level after the current one of the current episode.
std::optional<std::string> unlockNextLevel(GameData* data);

// Unlocks every level of the episode; empty entries are skipped.
std::optional<std::string> unlockAllLevels(GameData* data, int episode);

// Unlocks every weapon of every category; empty categories and entries are skipped.
std::optional<std::string> unlockAllWeapons(GameData* data);

} // namespace save
