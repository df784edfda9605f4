/*
 * Holds the page's run-wide settings in function-local statics, built on first use and so
 * independent of the order in which other globals are set up.
 */
#include "moreapps/MoreAppsConfig.h"

namespace {

constexpr std::size_t kDescriptorCap = 256 * 1024;
constexpr std::size_t kIconCap = 2 * 1024 * 1024;
constexpr long kDownloadTimeoutMs = 10000;

MoreAppsLimits defaults() {
    MoreAppsLimits l;
    l.descriptor.maxBytes = kDescriptorCap;
    l.descriptor.totalMs = kDownloadTimeoutMs;
    l.icon.maxBytes = kIconCap;
    l.icon.totalMs = kDownloadTimeoutMs;
    return l;
}

std::string& urlOverride() {
    static std::string url;
    return url;
}

} // namespace

void setMoreAppsUrlOverride(std::string url) {
    urlOverride() = std::move(url);
}

const std::string& moreAppsUrlOverride() {
    return urlOverride();
}

// Returns the live object: a changed limit applies to requests made afterwards.
MoreAppsLimits& moreAppsLimits() {
    static MoreAppsLimits limits = defaults();
    return limits;
}
