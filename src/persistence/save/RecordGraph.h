#pragma once

#include "persistence/nrbf/Error.h"
#include "persistence/nrbf/Graph.h"
#include "persistence/save/GameData.h"

#include <cstddef>
#include <memory>
#include <optional>

namespace save {

// The record as an object graph; an object shared in the record is one object of the graph.
nrbf::Graph toGraph(const GameData& data);

struct GraphRecord {
    std::shared_ptr<GameData> data;
    std::optional<nrbf::Error> error;
};

// The record a graph holds. The root must be a GameData and every class must have the record's
// members (in any order) with their types. An object shared in the graph stays shared; array
// entries copied into the record count against `maxEntries`.
GraphRecord fromGraph(const nrbf::Graph& graph, std::size_t maxEntries);

} // namespace save
