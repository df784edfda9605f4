#include "platform/core/Files.h"
#include "persistence/save/SaveLoadData.h"

#include "persistence/save/AtomicFile.h"
#include "persistence/save/SaveCodec.h"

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
    if (file.missing) return {LoadStatus::NoFile, nullptr, "No File Found"};
    if (file.error) return {LoadStatus::Unreadable, nullptr, *file.error};
    save::Decoded decoded = save::decode(file.bytes);
    if (decoded.error) {
        return {LoadStatus::Unreadable, nullptr, path + ": " + decoded.error->describe()};
    }
    return {LoadStatus::Loaded, std::move(decoded.data), {}};
}

bool FileCheck(const std::string& dataFolder) {
    std::error_code ec;
    return std::filesystem::exists(SaveFilePath(dataFolder), ec);
}

} // namespace SaveLoadData
