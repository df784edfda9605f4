// Reads any bytes as a stream (class records without member types take them from the record
// classes); what reads must write back to a stream that reads the same, and a stream that maps to
// a save record must round-trip through the save file format.
#include "persistence/nrbf/Reader.h"
#include "persistence/nrbf/Writer.h"
#include "persistence/save/JsonFormat.h"
#include "persistence/save/RecordGraph.h"
#include "persistence/save/SaveCodec.h"
#include "persistence/save/Schema.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Small enough that inputs with huge runs of empty entries stay quick to run.
constexpr nrbf::ReadLimits kLimits{std::size_t{1} << 16};
// A record's shared arrays are written once per use, so its stream may hold more entries.
constexpr nrbf::ReadLimits kRewriteLimits{std::size_t{1} << 20};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const nrbf::ReadResult read = nrbf::read(bytes, kLimits, save::recordClasses());
    if (read.error) {
        if (read.error->offset > size || read.error->message.empty()) __builtin_trap();
        return 0;
    }
    for (const nrbf::Error& warning : read.warnings)
        if (warning.offset > size || warning.message.empty()) __builtin_trap();
    // Written back with every member type, it needs no known classes and has nothing after its end.
    const nrbf::ReadResult reread = nrbf::read(nrbf::write(read.graph), kLimits);
    if (reread.error || !reread.warnings.empty()) __builtin_trap();

    const save::GraphRecord record = save::fromGraph(read.graph, kLimits.maxEntries);
    if (!record.data) return 0;
    const save::Decoded back = save::decode(save::encode(*record.data), kRewriteLimits);
    if (!back.data || save::toJson(*back.data) != save::toJson(*record.data)) __builtin_trap();
    return 0;
}
