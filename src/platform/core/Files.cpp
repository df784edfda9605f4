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

std::string systemError(const std::string& what, const std::filesystem::path& p) {
    return what + " " + p.string() + ": " + std::strerror(errno);
}

} // namespace

std::optional<std::string> writeFileAtomic(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    std::string tmpl = (dir / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return systemError("cannot create a temporary file in", dir);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            auto err = systemError("cannot write", tmpl);
            ::close(fd);
            ::unlink(tmpl.c_str());
            return err;
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        auto err = systemError("cannot flush", tmpl);
        ::unlink(tmpl.c_str());
        return err;
    }
    if (::rename(tmpl.c_str(), file.c_str()) != 0) {
        auto err = systemError("cannot replace", file);
        ::unlink(tmpl.c_str());
        return err;
    }
    // The rename itself is durable only once the folder is synced.
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return std::nullopt;
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::filesystem::path resolveDataDir(const std::filesystem::path& given) {
    if (!given.empty()) return given;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "quillmoor";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/quillmoor";
    return std::filesystem::temp_directory_path() / "quillmoor";
}

} // namespace platform
