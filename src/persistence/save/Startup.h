#pragma once

#include "persistence/save/GameData.h"

#include <chrono>
#include <memory>
#include <string>

namespace save {

struct Startup {
    std::shared_ptr<GameData> data;
    // The record came from the save file; otherwise it is a new default record.
    bool loadedFromFile = false;
    // Why an existing save file could not be read, and where it was kept.
    std::string unreadable;
    std::string movedTo;
    // A failed move or write; the default record is then in memory only.
    std::string error;
};

// The record at start-up: the save file's, or a default record written at once. An unreadable
// file is moved aside first; if that fails it is left in place and nothing is written.
Startup openSave(const std::string& dataFolder, std::chrono::system_clock::time_point now);

} // namespace save
