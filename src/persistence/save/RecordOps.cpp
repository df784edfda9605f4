#include "persistence/save/RecordOps.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace save {
namespace {

const char* const kNoRecord = "no save record is loaded";

struct Found {
    EpisodeData* episode = nullptr;
    LevelData* level = nullptr;
    std::optional<std::string> error;
};

Found findEpisode(const GameData* data, std::int64_t episode) {
    Found found;
    if (!data) {
        found.error = kNoRecord;
    } else if (!data->m_EpisodeData) {
        found.error = "the record has no episode table";
    } else if (episode < 0 || episode >= static_cast<std::int64_t>(data->m_EpisodeData->size())) {
        found.error = "episode " + std::to_string(episode) + " is out of range: the record has " +
                      std::to_string(data->m_EpisodeData->size()) + " episode(s)";
    } else if (!(*data->m_EpisodeData)[episode]) {
        found.error = "episode " + std::to_string(episode) + " is empty";
    } else if (!(*data->m_EpisodeData)[episode]->m_LevelData) {
        found.error = "episode " + std::to_string(episode) + " has no level table";
    } else {
        found.episode = (*data->m_EpisodeData)[episode].get();
    }
    return found;
}

Found findLevel(const GameData* data, std::int64_t episode, std::int64_t level) {
    Found found = findEpisode(data, episode);
    if (found.error) return found;
    const auto& levels = *found.episode->m_LevelData;
    if (level < 0 || level >= static_cast<std::int64_t>(levels.size())) {
        found.error = "level " + std::to_string(level) + " is out of range: episode " +
                      std::to_string(episode) + " has " + std::to_string(levels.size()) +
                      " level(s)";
    } else if (!levels[level]) {
        found.error = "level " + std::to_string(level) + " of episode " + std::to_string(episode) +
                      " is empty";
    } else {
        found.level = levels[level].get();
    }
    return found;
}

} // namespace

Lookup<int> coins(const GameData* data) {
    if (!data) return {0, kNoRecord};
    if (!data->m_PlayerData) return {0, "the record has no player data"};
    return {data->m_PlayerData->PlayerCoins, {}};
}

Lookup<int> addCoins(GameData* data, int coins) {
    Lookup<int> current = save::coins(data);
    if (current.error) return current;
    const std::int64_t sum = std::int64_t{current.value} + coins;
    const std::int64_t total = std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max());
    data->m_PlayerData->PlayerCoins = static_cast<int>(total);
    return {static_cast<int>(total), {}};
}

std::string coinLabel(int total) {
    return "X" + std::to_string(total);
}

Lookup<bool> levelIsUnlock(const GameData* data, int episode, int level) {
    const Found found = findLevel(data, episode, level);
    if (found.error) return {false, found.error};
    return {found.level->Unlock, {}};
}

Lookup<std::string> currentLevelScene(const GameData* data) {
    if (!data) return {{}, kNoRecord};
    const Found found = findLevel(data, data->CurrentEpisode, data->CurrentLevel);
    if (found.error) return {{}, "the current level: " + *found.error};
    if (!found.level->LevelSceneName) {
        return {{},
                "the current level (" + std::to_string(data->CurrentLevel) + " of episode " +
                    std::to_string(data->CurrentEpisode) + ") has no scene name"};
    }
    return {*found.level->LevelSceneName, {}};
}

std::optional<std::string> unlockNextLevel(GameData* data) {
    if (!data) return kNoRecord;
    const std::int64_t next = std::int64_t{data->CurrentLevel} + 1;
    Found found = findEpisode(data, data->CurrentEpisode);
    if (found.error) return "no next level: " + *found.error;
    if (next == static_cast<std::int64_t>(found.episode->m_LevelData->size())) {
        return "no next level: level " + std::to_string(data->CurrentLevel) +
               " is the last of episode " + std::to_string(data->CurrentEpisode);
    }
    found = findLevel(data, data->CurrentEpisode, next);
    if (found.error) return "no next level: " + *found.error;
    found.level->Unlock = true;
    return std::nullopt;
}

std::optional<std::string> unlockAllLevels(GameData* data, int episode) {
    const Found found = findEpisode(data, episode);
    if (found.error) return found.error;
    for (const auto& level : *found.episode->m_LevelData) {
        if (level) level->Unlock = true;
    }
    return std::nullopt;
}

std::optional<std::string> unlockAllWeapons(GameData* data) {
    if (!data) return kNoRecord;
    if (!data->m_WeaponData) return "the record has no weapon data";
    if (!data->m_WeaponData->m_Weapons) return "the record has no weapon categories";
    for (const auto& category : *data->m_WeaponData->m_Weapons) {
        if (!category || !category->Weapon) continue;
        for (const auto& weapon : *category->Weapon) {
            if (weapon) weapon->unlock = true;
        }
    }
    return std::nullopt;
}

} // namespace save
