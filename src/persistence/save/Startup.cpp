#include "persistence/save/Startup.h"

#include "persistence/save/AtomicFile.h"
#include "persistence/save/SaveLoadData.h"

namespace save {

Startup openSave(const std::string& dataFolder, std::chrono::system_clock::time_point now) {
    Startup result;
    if (SaveLoadData::FileCheck(dataFolder)) {
        SaveLoadData::LoadResult loaded = SaveLoadData::LoadData(dataFolder);
        if (loaded.status == SaveLoadData::LoadStatus::Loaded) {
            result.data = std::move(loaded.data);
            result.loadedFromFile = true;
            return result;
        }
        if (loaded.status == SaveLoadData::LoadStatus::Unreadable) {
            result.unreadable = loaded.error;
            MovedAside moved = moveAside(SaveLoadData::SaveFilePath(dataFolder), now);
            if (moved.error) {
                result.error = *moved.error;
                result.data = std::make_shared<GameData>();
                return result;
            }
            result.movedTo = moved.path;
        }
    }
    result.data = std::make_shared<GameData>();
    if (auto error = SaveLoadData::SaveData(dataFolder, *result.data)) result.error = *error;
    return result;
}

} // namespace save
