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

    // A key never written (or deleted) reads defaultValue. Any text is a key, the empty one too.
    int getInt(std::string_view key, int defaultValue = 0) const;
    // Costs a file write, flush and rename on every call: fine for a button press or the end of a
    // level, not for every frame. A failed write is logged and the value stays in memory.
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
