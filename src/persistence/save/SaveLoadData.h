#pragma once

#include "persistence/save/GameData.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The save file in the data folder. No state, no logging: results say what happened.
namespace SaveLoadData {

// A save is about 1.5 KB; the cap keeps a stray large file from being read into memory.
inline constexpr std::size_t kMaxSaveFileBytes = std::size_t{16} << 20;

// The folder and the file name are joined as they are, with no separator added.
std::string SaveFilePath(const std::string& dataFolder);

// Replaces the save file whole with the record (see platform::writeFileAtomic). Returns an error
// text on failure; the previous file is then unchanged.
std::optional<std::string> SaveData(const std::string& dataFolder, const GameData& data);

// Unreadable: the bytes are not a save record (content). Inaccessible: the file could not be
// opened or read (permission denied, an I/O error); it may hold a good record.
enum class LoadStatus { Loaded, NoFile, Unreadable, Inaccessible };

struct LoadResult {
    LoadStatus status = LoadStatus::NoFile;
    std::shared_ptr<GameData> data;
    // "No File Found" for NoFile; otherwise, what is wrong and where.
    std::string error;
    // For Loaded: what was tolerated (bytes after the stream's end), with the path and offset.
    std::vector<std::string> warnings;
};

LoadResult LoadData(const std::string& dataFolder);

// Whether the save file exists. An error other than "no such file" (a folder that cannot be
// searched, a symbolic link loop) does not show that it is absent: the answer is then true, and
// reading reports the error.
bool FileCheck(const std::string& dataFolder);

} // namespace SaveLoadData
