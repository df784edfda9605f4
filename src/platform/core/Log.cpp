#include "platform/core/Log.h"

#include <cstdio>

namespace platform {
namespace {

void printToStdout(LogLevel level, std::string_view text) {
    std::string line;
    line.reserve(text.size() + 12);
    line += '[';
    line += logLevelName(level);
    line += "] ";
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

LogSink& currentSink() {
    static LogSink sink = printToStdout;
    return sink;
}

} // namespace

std::string_view logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

void log(LogLevel level, std::string_view text) {
    if (auto& sink = currentSink()) sink(level, text);
}

LogSink setLogSink(LogSink sink) {
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture(bool forward) {
    previous_ = setLogSink([this, forward](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
        if (forward && previous_) previous_(level, text);
    });
}

LogCapture::~LogCapture() {
    setLogSink(std::move(previous_));
}

bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

bool LogCapture::contains(LogLevel level, std::string_view text) const {
    for (const auto& l : lines_)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::count(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace platform
