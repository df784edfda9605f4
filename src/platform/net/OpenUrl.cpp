#include "platform/net/OpenUrl.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/device/ServiceRecord.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

std::string urlRefusal(std::string_view url) {
    if (url.empty()) return "no address is set";
    std::string lower(url.substr(0, std::min<std::size_t>(url.size(), 8)));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string_view scheme = startsWith(lower, "https://")  ? "https://"
                                    : startsWith(lower, "http://") ? "http://"
                                                                   : "";
    if (scheme.empty()) return "only http:// and https:// addresses are opened";
    if (url.size() == scheme.size()) return "the address names no host";
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return "the address contains a space or a control character";
    return {};
}

bool isPackageIdentifier(std::string_view id) {
    int segments = 0;
    std::size_t start = 0;
    while (start <= id.size()) {
        const std::size_t dot = std::min(id.find('.', start), id.size());
        const std::string_view segment = id.substr(start, dot - start);
        if (segment.empty() || !std::isalpha(static_cast<unsigned char>(segment.front())))
            return false;
        for (unsigned char c : segment)
            if (!std::isalnum(c) && c != '_') return false;
        ++segments;
        start = dot + 1;
    }
    return segments >= 2;
}

std::string openRefusal(std::string_view url) {
    if (startsWith(url, kAmazonStorePrefix)) {
        if (!isPackageIdentifier(url.substr(kAmazonStorePrefix.size())))
            return "a store link must name a well-formed package identifier";
        return {};
    }
    return urlRefusal(url);
}

UrlOpener::UrlOpener(Engine&) {}

UrlOpener::~UrlOpener() {
    reapOpeners();
}

bool UrlOpener::open(std::string_view url) {
    if (const std::string why = openRefusal(url); !why.empty()) {
        logWarning("Opening the URL \"" + std::string(url) + "\" refused: " + why);
        return false;
    }
    opened_.emplace_back(url);
    logInfo("Open URL " + opened_.back());
    if (!useSystemOpener_) {
        printServiceRecord("open", opened_.back());
        return true;
    }
    reapOpeners();
    // No shell: the address is one argument of the opener, whatever characters it holds.
    std::string program = "xdg-open";
    std::string address = opened_.back();
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    if (const int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
        err != 0) {
        logWarning("Opening the URL " + address + " failed: xdg-open could not be started (" +
                   std::strerror(err) + ")");
        return false;
    }
    openers_.push_back(pid);
    return true;
}

void UrlOpener::reapOpeners() {
    std::erase_if(openers_, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

bool openUrl(std::string_view url) {
    return engine().service<UrlOpener>().open(url);
}

} // namespace platform
