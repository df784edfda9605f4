#include "persistence/save/Startup.h"

#include "persistence/save/AtomicFile.h"

#include <algorithm>

namespace save {

using SaveLoadData::LoadResult;
using SaveLoadData::LoadStatus;

LoadResult loadRetrying(const std::string& dataFolder, bool expectFile, const Retry& retry) {
    const int attempts = std::max(retry.attempts, 1);
    for (int attempt = 1;; ++attempt) {
        LoadResult loaded = SaveLoadData::LoadData(dataFolder);
        const bool vanished = expectFile && loaded.status == LoadStatus::NoFile;
        if (loaded.status != LoadStatus::Inaccessible && !vanished) return loaded;
        if (attempt == attempts) {
            const std::string path = SaveLoadData::SaveFilePath(dataFolder);
            loaded.status = LoadStatus::Inaccessible;
            loaded.error = (vanished ? path + " was there a moment ago and cannot be found now"
                                     : loaded.error) +
                           " (tried " + std::to_string(attempts) +
                           " times). Check that the file and its folder can be read (owner, "
                           "permissions, the disk), then start the game again to continue the "
                           "saved progress";
            return loaded;
        }
        if (retry.pause) retry.pause();
    }
}

Startup openSave(const std::string& dataFolder, std::chrono::system_clock::time_point now,
                 const Retry& retry) {
    Startup result;
    if (SaveLoadData::FileCheck(dataFolder)) {
        LoadResult loaded = loadRetrying(dataFolder, true, retry);
        switch (loaded.status) {
        case LoadStatus::Loaded:
            result.data = std::move(loaded.data);
            result.loadedFromFile = true;
            result.warnings = std::move(loaded.warnings);
            return result;
        case LoadStatus::Inaccessible:
            result.inaccessible = std::move(loaded.error);
            result.keepFile = true;
            result.data = std::make_shared<GameData>();
            return result;
        case LoadStatus::Unreadable: {
            result.unreadable = std::move(loaded.error);
            MovedAside moved = moveAside(SaveLoadData::SaveFilePath(dataFolder), now);
            if (moved.error) {
                result.error = *moved.error;
                result.keepFile = true;
                result.data = std::make_shared<GameData>();
                return result;
            }
            result.movedTo = moved.path;
            break;
        }
        case LoadStatus::NoFile:
            break;
        }
    }
    result.data = std::make_shared<GameData>();
    if (auto error = SaveLoadData::SaveData(dataFolder, *result.data)) result.error = *error;
    return result;
}

} // namespace save
