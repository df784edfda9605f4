#include "platform/core/Settings.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

namespace platform {

Settings::Settings(std::filesystem::path file) : file_(std::move(file)) {
    if (const auto text = readFile(file_)) {
        try {
            const auto j = nlohmann::json::parse(*text);
            for (auto it = j.begin(); it != j.end(); ++it)
                if (it.value().is_number_integer()) values_[it.key()] = it.value().get<int>();
        } catch (const nlohmann::json::exception& e) {
            // Keep the unreadable file for inspection rather than overwrite it on the next write.
            std::error_code ec;
            std::filesystem::rename(file_, file_.string() + ".corrupt", ec);
            logError("Stored settings " + file_.string() + " are unreadable (" + e.what() +
                     "); starting from defaults, the old file is kept as " + file_.string() +
                     ".corrupt");
        }
    }
    writer_ = std::thread([this] { writerLoop(); });
}

Settings::~Settings() {
    flush();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

int Settings::getInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void Settings::setInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (it->second == value) return;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    dirty_ = true;
}

bool Settings::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Settings::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void Settings::deleteAll() {
    values_.clear();
    dirty_ = true;
}

void Settings::reportFailure() {
    std::string failure;
    {
        std::lock_guard lock(mutex_);
        failure.swap(failure_);
    }
    if (!failure.empty()) logError(failure);
}

void Settings::endFrame() {
    if (hasFailure_.exchange(false)) reportFailure();
    if (!dirty_) return;
    dirty_ = false;
    {
        std::lock_guard lock(mutex_);
        pending_ = values_; // a newer state replaces one the writer has not taken yet
    }
    wake_.notify_one();
}

void Settings::flush() {
    endFrame();
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !writing_; });
    lock.unlock();
    if (hasFailure_.exchange(false)) reportFailure();
}

std::uint64_t Settings::writesStarted() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

void Settings::writerLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || pending_; });
        if (!pending_) return; // stopping with nothing left to write
        const auto values = std::move(*pending_);
        pending_.reset();
        writing_ = true;
        ++writes_;
        lock.unlock();
        nlohmann::json j = nlohmann::json::object();
        for (const auto& [k, v] : values)
            j[k] = v;
        auto err = writeFileAtomic(file_, j.dump(2) + "\n");
        lock.lock();
        if (err) {
            failure_ = "Cannot store settings: " + *err; // the log is the main thread's
            hasFailure_ = true;
        }
        writing_ = false;
        if (!pending_) idle_.notify_all();
    }
}

} // namespace platform
