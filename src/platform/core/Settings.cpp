#include "platform/core/Settings.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

namespace platform {

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) {
    const auto text = readFile(file_);
    if (!text) return;
    try {
        const auto j = nlohmann::json::parse(*text);
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.value().is_number_integer()) values_[it.key()] = it.value().get<int>();
    } catch (const nlohmann::json::exception& e) {
        // Keep the unreadable file for inspection rather than overwrite it on the next write.
        std::error_code ec;
        std::filesystem::rename(file_, file_.string() + ".corrupt", ec);
        logError("Stored settings " + file_.string() + " are unreadable (" + e.what() +
                 "); starting from defaults, the old file is kept as " + file_.string() + ".corrupt");
    }
}

int Settings::getInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void Settings::setInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[std::string(key)] = value;
    save();
}

bool Settings::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Settings::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    save();
}

void Settings::deleteAll() {
    values_.clear();
    save();
}

void Settings::save() const {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values_) j[k] = v;
    if (auto err = writeFileAtomic(file_, j.dump(2) + "\n"))
        logError("Cannot store settings: " + *err);
}

} // namespace platform
