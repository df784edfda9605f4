#pragma once

#include "persistence/save/GameData.h"
#include "persistence/save/SaveLoadData.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace save {

// How a read that failed for a reason other than the file's content is tried again.
struct Retry {
    int attempts = 3; // in all, the first one included
    // Between two attempts; blocks the caller (at most twice 100 ms with the defaults).
    std::function<void()> pause = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
};

// SaveLoadData::LoadData, tried again while the file cannot be opened or read (and, when
// `expectFile`, while it is missing: it was there when checked). Such an error that persists is
// Inaccessible, its text saying what to do.
SaveLoadData::LoadResult loadRetrying(const std::string& dataFolder, bool expectFile,
                                      const Retry& retry = {});

struct Startup {
    std::shared_ptr<GameData> data;
    // The record came from the save file; otherwise it is a new default record.
    bool loadedFromFile = false;
    // What was tolerated in a file that was read (bytes after the stream's end).
    std::vector<std::string> warnings;
    // Why an existing save file could not be read as a record, and where it was kept.
    std::string unreadable;
    std::string movedTo;
    // Why an existing save file could not be opened or read (not its content), and what to do.
    std::string inaccessible;
    // A failed move or write; the default record is then in memory only.
    std::string error;
    // The file may hold progress this run could not read (inaccessible, or unreadable and not
    // moved aside): it is left as it is, and nothing may replace it during this run.
    bool keepFile = false;
};

// The record at start-up: the save file's, or a default record written at once. A file whose
// content is not a record is moved aside first; if that fails it is left in place and nothing is
// written. A file that cannot be opened or read is tried again, then left untouched, and the
// default record is kept in memory only.
Startup openSave(const std::string& dataFolder, std::chrono::system_clock::time_point now,
                 const Retry& retry = {});

} // namespace save
