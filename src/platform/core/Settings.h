#pragma once

// The stored settings: integer values under text keys, persisted in the data folder. Any engine or
// game code may include it; game code reaches the engine's instance through engine().settings().

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

// Writes are write-behind: setInt changes the value in memory at once (reads see it), and the
// engine hands the changed values to a writer thread at the end of the frame (endFrame), which
// replaces the file atomically. So the file is written at most once per frame, never on the main
// thread, and a write that leaves every value as it was touches no disk. A crash loses the
// changes not yet on disk (those of the last frame, as long as a file replacement takes less
// than a frame), never the file. flush() (quitting, losing focus, being
// paused, the destructor) waits until every change is on disk.
class Settings {
public:
    explicit Settings(std::filesystem::path file);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // A key never written (or deleted) reads defaultValue. Any text is a key, the empty one too.
    int getInt(std::string_view key, int defaultValue = 0) const;
    // A map lookup; when the value changes, the file is due at the end of the frame. Cheap enough
    // for every frame: an unchanged value costs the lookup alone.
    void setInt(std::string_view key, int value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();
    const std::filesystem::path& file() const { return file_; }
    // Every stored value, in key order (state digests, session recordings).
    const std::map<std::string, int, std::less<>>& values() const { return values_; }

    // End of the frame: hands the changed values, if any, to the writer. Costs a copy of the map
    // when something changed, nothing otherwise.
    void endFrame();
    // endFrame, then waits until the writer has stored everything. A failed write is logged.
    void flush();
    // How many file replacements have been started: tests and benchmarks show a quiet frame.
    std::uint64_t writesStarted() const;

private:
    void writerLoop();
    void reportFailure();

    std::filesystem::path file_;
    std::map<std::string, int, std::less<>> values_;
    bool dirty_ = false;

    // Shared with the writer thread, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<std::map<std::string, int, std::less<>>> pending_; // the latest unwritten state
    bool writing_ = false;
    bool stop_ = false;
    std::uint64_t writes_ = 0;
    std::string failure_;                 // the writer's last error, logged by the main thread
    std::atomic<bool> hasFailure_{false}; // lets a quiet endFrame skip the lock
    std::thread writer_;                  // started last, joined by the destructor
};

} // namespace platform
