#include "persistence/DataManager.h"

#include "persistence/save/RecordOps.h"
#include "persistence/save/SaveLoadData.h"
#include "persistence/save/Startup.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/Text.h"

#include <chrono>

std::string DataManager::folder() const { return platform::engine().dataDir().string(); }

bool DataManager::report(const std::optional<std::string>& error) {
    if (error) platform::logWarning("DataManager: " + *error);
    return !error;
}

void DataManager::Initialized() {
    if (DataManager* existing = _Instance.get(); existing && existing != this) {
        platform::Destroy(&gameObject());
        return;
    }
    _Instance = this;
    platform::DontDestroyOnLoad(gameObject());
    save::Startup start = save::openSave(folder(), std::chrono::system_clock::now());
    Data = std::move(start.data);
    if (!start.unreadable.empty())
        platform::logError("The save file could not be read (" + start.unreadable + "); it is kept as " +
                           start.movedTo + " and a new record is started");
    if (!start.error.empty()) platform::logError("DataManager: " + start.error);
    platform::logInfo(start.loadedFromFile ? "Load From file" : "Default");
}

int DataManager::GetCoins() { return save::coins(Data.get()).value; }

void DataManager::SetCoins(int coins, platform::Text* text) {
    const auto total = save::addCoins(Data.get(), coins);
    if (!report(total.error)) return;
    if (text) text->text = save::coinLabel(total.value);
    SaveAndLoad();
}

void DataManager::Save() {
    if (!Data) {
        platform::logWarning("DataManager: no save record is loaded; nothing is saved");
        return;
    }
    if (auto error = SaveLoadData::SaveData(folder(), *Data)) platform::logError("DataManager: " + *error);
}

void DataManager::Load() {
    auto result = SaveLoadData::LoadData(folder());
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

void DataManager::UnlockNextLevel() { report(save::unlockNextLevel(Data.get())); }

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
        .method("UnlockAllWeapons", &DataManager::UnlockAllWeapons);
}
