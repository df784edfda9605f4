#include "persistence/save/SaveCodec.h"

#include "persistence/nrbf/Writer.h"
#include "persistence/save/RecordGraph.h"
#include "persistence/save/Schema.h"

namespace save {

std::string encode(const GameData& data) {
    return nrbf::write(toGraph(data));
}

Decoded decode(std::string_view bytes, const nrbf::ReadLimits& limits) {
    nrbf::ReadResult read = nrbf::read(bytes, limits, recordClasses());
    if (read.error) return {nullptr, read.error, {}};
    GraphRecord record = fromGraph(read.graph, limits.maxEntries);
    if (record.error) return {nullptr, std::move(record.error), {}};
    return {std::move(record.data), std::nullopt, std::move(read.warnings)};
}

} // namespace save
