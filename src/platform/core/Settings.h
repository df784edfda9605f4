#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace platform {

// The stored settings: integer values under text keys, persisted in the data folder. Every
// write goes to disk at once through an atomic replace, so a crash never loses or tears them.
class Settings {
public:
    explicit Settings(std::filesystem::path file);

    int getInt(std::string_view key, int defaultValue = 0) const;
    void setInt(std::string_view key, int value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();
    const std::filesystem::path& file() const { return file_; }

private:
    void save() const;

    std::filesystem::path file_;
    std::map<std::string, int, std::less<>> values_;
};

} // namespace platform
