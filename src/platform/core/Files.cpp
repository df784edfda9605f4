/*
 * Writes whole files through a temporary file and a rename, reads files back into strings, and
 * picks the data folder. Both public writers run replaceFile and differ only in its durable flag,
 * which adds a sync of the temporary file before the rename and of the folder after it. Writers
 * return nullopt for success and a text for failure, while readFile returns nullopt when the file
 * cannot be opened.
 */
#include "platform/core/Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace platform {
namespace {

std::string failure(const std::string& what, const std::string& path, int error) {
    return "cannot " + what + " " + path + ": " + std::strerror(error);
}

// write may take fewer bytes than asked, so the view shrinks by what was taken until nothing is
// left: 10 bytes with 4 taken leaves the last 6. On false, errno still holds the cause for the
// caller.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::optional<std::string> syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failure("open the folder", folder, errno);
    const bool synced = ::fsync(fd) == 0;
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (!synced) return failure("sync the folder", folder, error);
    return std::nullopt;
}

std::optional<std::string> replaceFile(const std::filesystem::path& file, std::string_view bytes,
                                       bool durable) {
    const std::string path = file.string();
    // A unique name (mode 0600), so that two writers never share a temporary file.
    std::string temp = path + ".tmp-XXXXXX";
    // mkostemp fills in the X characters in place, so from here on temp holds the real name that
    // the messages, rename and unlink use.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return failure("create a temporary file for", path, errno);

    std::optional<std::string> error;
    if (!writeAll(fd, bytes))
        error = failure("write", temp, errno);
    else if (durable && ::fsync(fd) != 0)
        error = failure("sync", temp, errno);
    // The descriptor is closed even after a failed write, and the first error is the one kept.
    if (::close(fd) != 0 && !error) error = failure("close", temp, errno);
    if (!error && ::rename(temp.c_str(), path.c_str()) != 0)
        error = failure("rename " + temp + " to", path, errno);
    if (error) {
        ::unlink(temp.c_str());
        return error;
    }
    if (!durable) return std::nullopt;
    // The rename itself survives a power loss only once the folder is synced.
    const auto parent = file.parent_path();
    // A bare name such as "a.txt" has an empty parent, which open would reject, so the current
    // folder is synced instead.
    return syncFolder(parent.empty() ? std::string(".") : parent.string());
}

} // namespace

std::optional<std::string> writeFileAtomic(const std::filesystem::path& file,
                                           std::string_view bytes) {
    return replaceFile(file, bytes, true);
}

std::optional<std::string> writeFileReplacing(const std::filesystem::path& file,
                                              std::string_view bytes) {
    return replaceFile(file, bytes, false);
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file leaves ss empty and so gives an empty string, not nullopt.
    ss << in.rdbuf();
    return ss.str();
}

std::filesystem::path resolveDataDir(const std::filesystem::path& given) {
    if (!given.empty()) return given;
    // A variable that is set but empty counts as unset. With neither variable usable, the system's
    // temporary folder is the last resort.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "quillmoor";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/quillmoor";
    return std::filesystem::temp_directory_path() / "quillmoor";
}

} // namespace platform
