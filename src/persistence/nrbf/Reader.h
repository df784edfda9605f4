#pragma once

#include "persistence/nrbf/Error.h"
#include "persistence/nrbf/Graph.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace nrbf {

struct ReadLimits {
    // Objects, members and array entries over the whole stream. Runs of empty entries take a few
    // bytes for any count, so the stream's length alone cannot bound the memory they need.
    std::size_t maxEntries = std::size_t{1} << 21;
};

// Classes the caller knows, for class records written without member types (ClassWithMembers,
// SystemClassWithMembers): such a record is matched to the known class of its name, and each of
// its members takes the type of the known member of the same name. A record of a class not listed,
// or with a member the known class lacks, is refused (its values could not be read).
using KnownClasses = std::span<const std::shared_ptr<const ClassInfo>>;

struct ReadResult {
    Graph graph;
    std::optional<Error> error;
    // What was tolerated in a stream that reads: bytes after the MessageEnd record.
    std::vector<Error> warnings;
};

// Reads one stream (header to MessageEnd) into a graph whose references all resolve to objects
// of the kinds their declared types allow; bytes after MessageEnd are ignored with a warning. On
// error the graph is empty.
ReadResult read(std::string_view bytes, const ReadLimits& limits = {}, KnownClasses known = {});

} // namespace nrbf
