#pragma once

#include "core/Instance.h"
#include "persistence/save/GameData.h"
#include "platform/core/Component.h"

#include <memory>
#include <string>

namespace platform {
class Text;
}

// Keeps the progress record in memory for the whole run, loaded from the save file at the first
// start (or created and written there), and offers the operations that read and change it.
class DataManager : public platform::Component, public AS::LookedUpInstance<DataManager> {
public:
    std::shared_ptr<GameData> Data;

    void Awake() override { Initialized(); }

    void Initialized();
    int GetCoins();
    void SetCoins(int coins, platform::Text* text);
    void Save();
    void Load();
    void SaveAndLoad();
    bool LevelIsUnlock(int Episodeindex, int Levelindex);
    std::string CurrentLevelScene();
    void UnlockNextLevel();
    void UnlockAllLevels(int episode);
    void UnlockAllWeapons();

private:
    std::string folder() const;
    // A change the record refused is reported and not saved.
    bool report(const std::optional<std::string>& error);
    // Why the save file is left untouched for the rest of the run (empty while saving is allowed):
    // it may hold progress this run could not read, so it is neither written nor reloaded, and
    // the record in memory is kept.
    std::string m_FileLeft;
};

void registerDataManagerTypes();
