#include "persistence/save/GameData.h"

#include <stdexcept>
#include <utility>

namespace {

std::size_t checkedSize(int size, const char* what) {
    if (size < 0) throw std::invalid_argument(std::string(what) + " is negative");
    return static_cast<std::size_t>(size);
}

} // namespace

PlayerData::PlayerData(int Coins) : PlayerCoins(Coins) {}

CharacterData::CharacterData(int currentcharacter) : CurrentCharacter(currentcharacter) {}

WeaponSelectionData::WeaponSelectionData(bool isunlock) : Name("Weapon"), unlock(isunlock) {}

WeaponCategoriesData::WeaponCategoriesData(int size)
    : Weapon(std::vector<std::shared_ptr<WeaponSelectionData>>(checkedSize(size, "size"))) {}

WeaponData::WeaponData(BlankRecord) {}

WeaponData::WeaponData() {
    constexpr int categories = 2;
    constexpr int weaponsPerCategory = 5;
    m_Weapons.emplace();
    for (int c = 0; c < categories; ++c) {
        auto category = std::make_shared<WeaponCategoriesData>(weaponsPerCategory);
        for (int w = 0; w < weaponsPerCategory; ++w) {
            (*category->Weapon)[w] = std::make_shared<WeaponSelectionData>(w == 0);
        }
        m_Weapons->push_back(std::move(category));
    }
}

LevelData::LevelData(std::string sceneName, bool isUnlock)
    : LevelSceneName(std::move(sceneName)), Unlock(isUnlock) {}

EpisodeData::EpisodeData(int TotalLevel, bool isUnlock)
    : EpisodeTotalLevel(TotalLevel), Unlock(isUnlock),
      m_LevelData(std::vector<std::shared_ptr<LevelData>>(checkedSize(TotalLevel, "TotalLevel"))) {}

GameData::GameData(BlankRecord) {}

GameData::GameData()
    : m_PlayerData(std::make_shared<PlayerData>(0)),
      m_CharacterData(std::make_shared<CharacterData>(0)),
      m_WeaponData(std::make_shared<WeaponData>()) {
    constexpr int levels = 10;
    auto episode = std::make_shared<EpisodeData>(levels, true);
    for (int i = 0; i < levels; ++i) {
        (*episode->m_LevelData)[i] =
            std::make_shared<LevelData>("Level" + std::to_string(i + 1), i == 0);
    }
    m_EpisodeData.emplace();
    m_EpisodeData->push_back(std::move(episode));
}
