#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

std::string_view logLevelName(LogLevel level);

void log(LogLevel level, std::string_view text);
inline void logInfo(std::string_view text) {
    log(LogLevel::Info, text);
}
inline void logWarning(std::string_view text) {
    log(LogLevel::Warning, text);
}
inline void logError(std::string_view text) {
    log(LogLevel::Error, text);
}

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Replaces where log lines go; the default prints "[info] text" lines to stdout.
// Returns the previous sink so callers can restore it.
LogSink setLogSink(LogSink sink);

struct LogLine {
    LogLevel level;
    std::string text;
};

// Collects every line logged while it lives (and still forwards to the previous sink when asked),
// so that tests can assert on what the game reported.
class LogCapture {
public:
    explicit LogCapture(bool forward = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    bool contains(LogLevel level, std::string_view text) const;
    int count(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    LogSink previous_;
};

} // namespace platform
