#pragma once

#include "persistence/nrbf/Error.h"
#include "persistence/nrbf/Reader.h"
#include "persistence/save/GameData.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace save {

// The bytes of a save file holding the record.
std::string encode(const GameData& data);

struct Decoded {
    std::shared_ptr<GameData> data;
    std::optional<nrbf::Error> error;
    // What was tolerated in bytes that read to a record (bytes after the stream's end).
    std::vector<nrbf::Error> warnings;
};

// The record a save file holds, or what is wrong with the bytes and where. Class records written
// without member types take them from the record classes.
Decoded decode(std::string_view bytes, const nrbf::ReadLimits& limits = {});

} // namespace save
