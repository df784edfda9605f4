#include "app/save_command.h"

#include "persistence/save/AtomicFile.h"
#include "persistence/save/JsonFormat.h"
#include "persistence/save/SaveCodec.h"
#include "persistence/save/SaveLoadData.h"
#include "platform/core/Files.h"

#include <cstddef>

namespace app {
namespace {

constexpr const char* kUsage = "usage: quillmoor save dump FILE      print a save file as JSON\n"
                               "       quillmoor save new FILE       write the default record\n"
                               "       quillmoor save write JSON FILE  write the record given as "
                               "JSON (in the dump's format)\n";

// Hand-edited JSON may be larger than the binary file it describes.
constexpr std::size_t kMaxJsonBytes = std::size_t{64} << 20;

int usage(std::ostream& err, const std::string& problem) {
    err << "quillmoor save: " << problem << "\n" << kUsage;
    return 1;
}

bool readInput(const std::string& command, const std::string& path, std::size_t maxBytes,
               std::string& bytes, std::ostream& err) {
    save::FileRead file = save::readFileLimited(path, maxBytes);
    if (file.missing) {
        err << "quillmoor save " << command << ": " << path << ": no such file\n";
        return false;
    }
    if (file.error) {
        err << "quillmoor save " << command << ": " << *file.error << "\n";
        return false;
    }
    bytes = std::move(file.bytes);
    return true;
}

int writeRecord(const std::string& command, const GameData& data, const std::string& path,
                std::ostream& out, std::ostream& err) {
    const std::string bytes = save::encode(data);
    if (auto error = platform::writeFileAtomic(path, bytes)) {
        err << "quillmoor save " << command << ": " << *error << "\n";
        return 1;
    }
    out << "wrote " << path << " (" << bytes.size() << " bytes)\n";
    return 0;
}

int dump(const std::string& path, std::ostream& out, std::ostream& err) {
    std::string bytes;
    if (!readInput("dump", path, SaveLoadData::kMaxSaveFileBytes, bytes, err)) return 1;
    const save::Decoded decoded = save::decode(bytes);
    if (decoded.error) {
        err << "quillmoor save dump: " << path << ": " << decoded.error->describe() << "\n";
        return 1;
    }
    for (const nrbf::Error& warning : decoded.warnings)
        err << "quillmoor save dump: warning: " << path << ": " << warning.describe() << "\n";
    out << save::toJson(*decoded.data).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
        << "\n";
    return 0;
}

int write(const std::string& jsonPath, const std::string& path, std::ostream& out,
          std::ostream& err) {
    std::string text;
    if (!readInput("write", jsonPath, kMaxJsonBytes, text, err)) return 1;
    const save::JsonRecord record = save::fromJson(text);
    if (!record.data) {
        err << "quillmoor save write: " << jsonPath << ": " << record.error << "\n";
        return 1;
    }
    return writeRecord("write", *record.data, path, out, err);
}

} // namespace

int runSaveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return usage(err, "missing command");
    const std::string& command = args[0];
    if (command == "dump" && args.size() == 2) return dump(args[1], out, err);
    if (command == "new" && args.size() == 2)
        return writeRecord("new", GameData(), args[1], out, err);
    if (command == "write" && args.size() == 3) return write(args[1], args[2], out, err);
    if (command == "dump" || command == "new" || command == "write") {
        return usage(err, "wrong number of arguments for " + command);
    }
    return usage(err, "unknown command \"" + command + "\"");
}

} // namespace app
