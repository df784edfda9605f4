#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace app {

// A scratch folder for commands that must not touch the player's data, removed at the end.
class TempDirPath {
public:
    TempDirPath() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("quillmoor-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDirPath() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDirPath(const TempDirPath&) = delete;
    TempDirPath& operator=(const TempDirPath&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace app
