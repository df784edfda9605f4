#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The progress record kept in the save file. Objects are shared as in the stream (the same level
// may be an entry of two arrays); an empty member or entry is a null pointer, an empty string or
// array member is nullopt.

// Selects the constructors that leave a record blank, for readers that fill every field.
struct BlankRecord {};

struct PlayerData {
    explicit PlayerData(int Coins);

    int PlayerCoins = 0;
};

struct CharacterData {
    explicit CharacterData(int currentcharacter);

    int CurrentCharacter = 0;
};

struct WeaponSelectionData {
    explicit WeaponSelectionData(bool isunlock);

    std::optional<std::string> Name;
    bool unlock = false;
};

struct WeaponCategoriesData {
    // `size` empty entries; a negative size is a caller's error (std::invalid_argument).
    explicit WeaponCategoriesData(int size);

    std::optional<std::vector<std::shared_ptr<WeaponSelectionData>>> Weapon;
};

struct WeaponData {
    WeaponData();
    explicit WeaponData(BlankRecord);

    int CurrentLightWeapon = 0;
    int CurrentHeavyWeapon = 0;
    int CurrentRangedWeapon = 0;
    std::optional<std::vector<std::shared_ptr<WeaponCategoriesData>>> m_Weapons;
};

struct LevelData {
    LevelData(std::string sceneName, bool isUnlock);

    std::optional<std::string> LevelSceneName;
    bool Unlock = false;
};

struct EpisodeData {
    // `TotalLevel` empty level entries; a negative count is a caller's error
    // (std::invalid_argument).
    EpisodeData(int TotalLevel, bool isUnlock);

    int EpisodeTotalLevel = 0;
    bool Unlock = false;
    std::optional<std::vector<std::shared_ptr<LevelData>>> m_LevelData;
};

struct GameData {
    // The default record of a first start.
    GameData();
    explicit GameData(BlankRecord);

    std::shared_ptr<PlayerData> m_PlayerData;
    std::shared_ptr<CharacterData> m_CharacterData;
    std::shared_ptr<WeaponData> m_WeaponData;
    int CurrentEpisode = 0;
    int CurrentLevel = 0;
    std::optional<std::vector<std::shared_ptr<EpisodeData>>> m_EpisodeData;
};
