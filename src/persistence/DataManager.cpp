#include "persistence/DataManager.h"

#include "persistence/save/RecordOps.h"
#include "persistence/save/SaveLoadData.h"
#include "persistence/save/Startup.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/Text.h"

#include <chrono>

std::string DataManager::folder() const {
    return platform::engine().dataDir().string();
}

bool DataManager::report(const std::optional<std::string>& error) {
    if (error) platform::logWarning("DataManager: " + *error);
    return !error;
}

namespace {

void reportInaccessible(const std::string& why) {
    platform::logError("The save file could not be read: " + why +
                       ". Until then it is left as it is, nothing is saved, and the game goes on "
                       "with the record in memory");
}

} // namespace

void DataManager::Initialized() {
    if (DataManager* existing = _Instance.get(); existing && existing != this) {
        platform::Destroy(&gameObject());
        return;
    }
    _Instance = this;
    platform::DontDestroyOnLoad(gameObject());
    if (!m_FileLeft.empty()) {
        platform::logWarning("DataManager: not read again: " + m_FileLeft);
        return;
    }
    save::Startup start = save::openSave(folder(), std::chrono::system_clock::now());
    Data = std::move(start.data);
    for (const std::string& warning : start.warnings)
        platform::logWarning("DataManager: " + warning + "; the record is read as it is");
    if (!start.inaccessible.empty()) {
        reportInaccessible(start.inaccessible);
        m_FileLeft = "the save file could not be read at start-up; it is left as it is in this run";
    } else if (!start.unreadable.empty()) {
        if (start.keepFile) {
            platform::logError("The save file could not be read (" + start.unreadable +
                               ") nor moved aside (" + start.error +
                               "). It is left as it is, nothing is saved in this run, and the "
                               "game goes on with a new record in memory; move the file away to "
                               "start over");
            m_FileLeft = "the unreadable save file could not be moved aside; it is left as it is";
        } else {
            platform::logError("The save file could not be read (" + start.unreadable +
                               "); it is kept as " + start.movedTo +
                               " and a new record is started");
        }
    }
    if (!start.error.empty() && !start.keepFile) platform::logError("DataManager: " + start.error);
    platform::logInfo(start.loadedFromFile ? "Load From file" : "Default");
}

int DataManager::GetCoins() {
    return save::coins(Data.get()).value;
}

void DataManager::SetCoins(int coins, platform::Text* text) {
    const auto total = save::addCoins(Data.get(), coins);
    if (!report(total.error)) return;
    if (text) text->text = save::coinLabel(total.value);
    SaveAndLoad();
}

void DataManager::Save() {
    if (!m_FileLeft.empty()) {
        platform::logWarning("DataManager: not saved: " + m_FileLeft);
        return;
    }
    if (!Data) {
        platform::logWarning("DataManager: no save record is loaded; nothing is saved");
        return;
    }
    if (auto error = SaveLoadData::SaveData(folder(), *Data))
        platform::logError("DataManager: " + *error);
}

void DataManager::Load() {
    if (!m_FileLeft.empty()) {
        platform::logWarning("DataManager: not reloaded, the record in memory is kept: " +
                             m_FileLeft);
        return;
    }
    auto result = save::loadRetrying(folder(), false);
    for (const std::string& warning : result.warnings)
        platform::logWarning("DataManager: " + warning + "; the record is read as it is");
    if (result.status == SaveLoadData::LoadStatus::Inaccessible) {
        reportInaccessible(result.error);
        m_FileLeft = "the save file could not be read back; it is left as it is in this run";
        return;
    }
    if (result.status != SaveLoadData::LoadStatus::Loaded) platform::logError(result.error);
    Data = std::move(result.data);
}

void DataManager::SaveAndLoad() {
    Save();
    Load();
}

bool DataManager::LevelIsUnlock(int Episodeindex, int Levelindex) {
    const auto r = save::levelIsUnlock(Data.get(), Episodeindex, Levelindex);
    report(r.error);
    return r.value;
}

std::string DataManager::CurrentLevelScene() {
    const auto r = save::currentLevelScene(Data.get());
    report(r.error);
    return r.value;
}

void DataManager::UnlockNextLevel() {
    report(save::unlockNextLevel(Data.get()));
}

void DataManager::UnlockAllLevels(int episode) {
    if (report(save::unlockAllLevels(Data.get(), episode))) SaveAndLoad();
}

void DataManager::UnlockAllWeapons() {
    if (report(save::unlockAllWeapons(Data.get()))) SaveAndLoad();
}

void registerDataManagerTypes() {
    platform::registerType<DataManager, platform::Component>("DataManager")
        .property("coins", [](const DataManager& d) { return save::coins(d.Data.get()).value; })
        .method("Save", &DataManager::Save)
        .method("Load", &DataManager::Load)
        .method("SaveAndLoad", &DataManager::SaveAndLoad)
        .method("UnlockNextLevel", &DataManager::UnlockNextLevel)
        .method("UnlockAllLevels", &DataManager::UnlockAllLevels)
        .method("UnlockAllWeapons", &DataManager::UnlockAllWeapons)
        .method("Initialized", &DataManager::Initialized)
        .method("GetCoins", &DataManager::GetCoins)
        .method("CurrentLevelScene", &DataManager::CurrentLevelScene);
}
