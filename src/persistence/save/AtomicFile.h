#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace save {

// Writing goes through platform::writeFileAtomic (platform/core/Files.h).

struct FileRead {
    std::string bytes;
    bool missing = false;
    std::optional<std::string> error;
    // The error is the system's (permission denied, an I/O error), not something the file holds;
    // false for a file that is too large or not a regular file.
    bool accessError = false;
};

// The whole of a regular file of at most `maxBytes`; `missing` when there is no such file. A FIFO
// or device at the path is refused without blocking.
FileRead readFileLimited(const std::string& path, std::size_t maxBytes);

struct MovedAside {
    std::string path;
    std::optional<std::string> error;
};

// Renames the file to "<path>.unreadable-YYYYMMDD-HHMMSS" (UTC, from `now`), adding "-2", "-3"
// ... when such a file is already there, so an earlier one is never replaced.
MovedAside moveAside(const std::string& path, std::chrono::system_clock::time_point now);

} // namespace save
