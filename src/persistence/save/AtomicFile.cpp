#include "persistence/save/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace save {
namespace {

std::string failure(const std::string& what, const std::string& path, int error) {
    return "cannot " + what + " " + path + ": " + std::strerror(error);
}

} // namespace

FileRead readFileLimited(const std::string& path, std::size_t maxBytes) {
    FileRead result;
    // Non-blocking so that a FIFO at the path cannot hold the caller; reads of a regular file
    // are not affected.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        result.missing = errno == ENOENT;
        result.accessError = !result.missing;
        result.error = failure("open", path, errno);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.accessError = true;
        result.error = failure("inspect", path, errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.error = "cannot read " + path + ": not a regular file";
    } else if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        result.error = "cannot read " + path + ": it is " + std::to_string(info.st_size) +
                       " bytes, more than the " + std::to_string(maxBytes) + " allowed";
    } else {
        result.bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t filled = 0;
        // Reads to the end even if the file changed size since fstat, up to the limit.
        for (;;) {
            if (filled == result.bytes.size()) {
                if (result.bytes.size() > maxBytes) break;
                result.bytes.resize(std::min(maxBytes + 1, result.bytes.size() + 4096));
            }
            const ssize_t got =
                ::read(fd, result.bytes.data() + filled, result.bytes.size() - filled);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                result.accessError = true;
                result.error = failure("read", path, errno);
                break;
            }
            if (got == 0) break;
            filled += static_cast<std::size_t>(got);
        }
        result.bytes.resize(filled);
        if (!result.error && filled > maxBytes) {
            result.error = "cannot read " + path + ": it is more than the " +
                           std::to_string(maxBytes) + " bytes allowed";
        }
    }
    ::close(fd);
    if (result.error) result.bytes.clear();
    return result;
}

MovedAside moveAside(const std::string& path, std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path + ".unreadable-" + stamp;

    MovedAside result;
    for (int n = 1; n <= 1000; ++n) {
        const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) continue;
        if (::rename(path.c_str(), candidate.c_str()) != 0) {
            result.error = failure("move aside", path, errno);
            return result;
        }
        result.path = candidate;
        return result;
    }
    result.error = "cannot move aside " + path + ": every name for " + base + " is taken";
    return result;
}

} // namespace save
