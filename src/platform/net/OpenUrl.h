#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

class Engine;

// Opens web pages and store links in the system's opener. Every address asked for is kept and
// logged, so headless runs and tests can see it; headless runs also print it as "[open] URL" on
// stdout. Only the desktop front end lets it reach the system opener.
class UrlOpener {
public:
    explicit UrlOpener(Engine& engine);
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    // Set by the desktop front end; off in headless runs and tests.
    void setUseSystemOpener(bool value) { useSystemOpener_ = value; }
    bool useSystemOpener() const { return useSystemOpener_; }

    // The addresses opened, in order.
    const std::vector<std::string>& opened() const { return opened_; }

    // Records and logs an accepted address; a refused one (see openRefusal) is logged as a
    // warning and neither recorded nor opened. The system opener (xdg-open) is started without a
    // shell and not waited for, so the frame never blocks on it.
    bool open(std::string_view url);

private:
    void reapOpeners();

    bool useSystemOpener_ = false;
    std::vector<std::string> opened_;
    std::vector<pid_t> openers_; // system openers not yet reaped
};

// Why an address may not be handed to the system opener, or empty when it may: only http and
// https addresses without spaces or control characters are opened.
std::string urlRefusal(std::string_view url);

// Whether the text is a well-formed Android package identifier: two or more dot-separated
// segments, each a letter followed by letters, digits or underscores ("com.maker.game").
bool isPackageIdentifier(std::string_view id);

// The Amazon Appstore deep-link prefix; the package identifier follows it.
inline constexpr std::string_view kAmazonStorePrefix = "amzn://apps/android?p=";

// Why UrlOpener::open refuses an address, or empty when it opens it: the web addresses
// urlRefusal accepts, and Amazon Appstore deep links for a well-formed package identifier.
std::string openRefusal(std::string_view url);

// Opens the address through the engine's UrlOpener; a refused address is logged as a warning
// with the reason. Returns whether it was opened.
bool openUrl(std::string_view url);

} // namespace platform
