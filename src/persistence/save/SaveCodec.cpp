#include "persistence/save/SaveCodec.h"

#include "persistence/nrbf/Writer.h"
#include "persistence/save/RecordGraph.h"

namespace save {

std::string encode(const GameData& data) {
    return nrbf::write(toGraph(data));
}

Decoded decode(std::string_view bytes, const nrbf::ReadLimits& limits) {
    nrbf::ReadResult read = nrbf::read(bytes, limits);
    if (read.error) return {nullptr, read.error};
    GraphRecord record = fromGraph(read.graph, limits.maxEntries);
    return {std::move(record.data), std::move(record.error)};
}

} // namespace save
