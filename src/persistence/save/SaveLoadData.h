#pragma once

#include "persistence/save/GameData.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

// The save file in the data folder. No state, no logging: results say what happened.
namespace SaveLoadData {

// A save is about 1.5 KB; the cap keeps a stray large file from being read into memory.
inline constexpr std::size_t kMaxSaveFileBytes = std::size_t{16} << 20;

// The folder and the file name are joined as they are, with no separator added.
std::string SaveFilePath(const std::string& dataFolder);

// Replaces the save file whole with the record (see platform::writeFileAtomic). Returns an error
// text on failure; the previous file is then unchanged.
std::optional<std::string> SaveData(const std::string& dataFolder, const GameData& data);

enum class LoadStatus { Loaded, NoFile, Unreadable };

struct LoadResult {
    LoadStatus status = LoadStatus::NoFile;
    std::shared_ptr<GameData> data;
    // "No File Found" for NoFile; for Unreadable, what is wrong and where.
    std::string error;
};

LoadResult LoadData(const std::string& dataFolder);

bool FileCheck(const std::string& dataFolder);

} // namespace SaveLoadData
