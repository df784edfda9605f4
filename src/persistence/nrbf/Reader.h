#pragma once

#include "persistence/nrbf/Error.h"
#include "persistence/nrbf/Graph.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace nrbf {

struct ReadLimits {
    // Objects, members and array entries over the whole stream. Runs of empty entries take a few
    // bytes for any count, so the stream's length alone cannot bound the memory they need.
    std::size_t maxEntries = std::size_t{1} << 21;
};

struct ReadResult {
    Graph graph;
    std::optional<Error> error;
};

// Reads one whole stream (header to MessageEnd, nothing after it) into a graph whose references
// all resolve to objects of the kinds their declared types allow. On error the graph is empty.
ReadResult read(std::string_view bytes, const ReadLimits& limits = {});

} // namespace nrbf
