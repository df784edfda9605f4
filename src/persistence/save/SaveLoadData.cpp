#include "persistence/save/SaveLoadData.h"

#include "persistence/save/AtomicFile.h"
#include "persistence/save/SaveCodec.h"
#include "platform/core/Files.h"

#include <filesystem>

namespace SaveLoadData {

std::string SaveFilePath(const std::string& dataFolder) {
    return dataFolder + "/Tallowby.Data";
}

std::optional<std::string> SaveData(const std::string& dataFolder, const GameData& data) {
    return platform::writeFileAtomic(SaveFilePath(dataFolder), save::encode(data));
}

LoadResult LoadData(const std::string& dataFolder) {
    const std::string path = SaveFilePath(dataFolder);
    save::FileRead file = save::readFileLimited(path, kMaxSaveFileBytes);
    if (file.missing) return {LoadStatus::NoFile, nullptr, "No File Found", {}};
    if (file.error) {
        return {file.accessError ? LoadStatus::Inaccessible : LoadStatus::Unreadable,
                nullptr,
                *file.error,
                {}};
    }
    save::Decoded decoded = save::decode(file.bytes);
    if (decoded.error) {
        return {LoadStatus::Unreadable, nullptr, path + ": " + decoded.error->describe(), {}};
    }
    LoadResult result{LoadStatus::Loaded, std::move(decoded.data), {}, {}};
    for (const nrbf::Error& warning : decoded.warnings)
        result.warnings.push_back(path + ": " + warning.describe());
    return result;
}

bool FileCheck(const std::string& dataFolder) {
    std::error_code ec;
    const std::filesystem::file_status status =
        std::filesystem::status(SaveFilePath(dataFolder), ec);
    // Only "no such file" (or a path component that is not a folder) gives not_found; any other
    // error leaves the type unknown.
    return status.type() != std::filesystem::file_type::not_found;
}

} // namespace SaveLoadData
