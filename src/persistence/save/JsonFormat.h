#pragma once

#include "persistence/save/GameData.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// The inspector's view of the record: objects as {field: value} in declaration order, arrays as
// arrays, empty members and entries as null.
namespace save {

nlohmann::ordered_json toJson(const GameData& data);

struct JsonRecord {
    std::shared_ptr<GameData> data;
    std::string error;
};

// A record in that format. Every field must be present, with its type; on error `error` says
// what and where (a byte offset for bad JSON, a JSON pointer for a bad field).
JsonRecord fromJson(std::string_view text);

} // namespace save
