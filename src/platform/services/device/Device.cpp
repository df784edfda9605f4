/*
 * Answers the game's questions about the device from a configuration read once at construction,
 * falling back to the real machine where nothing is forced. Configuration fields are checked one
 * by one, so a bad field costs only itself. The identifier and the machine's reachability are
 * worked out on first request and then cached, the identifier for good and the reachability for a
 * short interval.
 */
#include "platform/services/device/Device.h"

#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/net/OpenUrl.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>

namespace platform {

namespace {

constexpr double kReachabilityRecheckSeconds = 1; // interfaces change rarely; a frame is 16 ms
constexpr int kIdentifierDigits = 32;

bool machineHasNetwork() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    // An interface can be listed without an address, so the pointer is tested before its family is
    // read. The loop ends through `found` rather than a return, so that the list is freed below.
    for (const ifaddrs* a = list; a && !found; a = a->ifa_next)
        found = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) &&
                !(a->ifa_flags & IFF_LOOPBACK) &&
                (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6);
    freeifaddrs(list);
    return found;
}

std::string freshIdentifier() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device source;
    std::string id;
    // `& 15` keeps the low four bits, one hexadecimal digit, so 32 digits carry 128 random bits.
    for (int i = 0; i < kIdentifierDigits; ++i)
        id += kHex[source() & 15];
    return id;
}

// Uppercase digits are refused as well. An empty string, which is what a missing file yields,
// fails on its length.
bool isIdentifier(const std::string& s) {
    if (s.size() != kIdentifierDigits) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

} // namespace

DeviceConfig readDeviceConfig(const std::filesystem::path& file) {
    DeviceConfig config;
    std::ifstream in(file);
    // A file that cannot be opened is the normal case of an unconfigured run, so nothing is
    // logged.
    if (!in) return config;
    const std::string where = file.string() + ":";
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        logError(where + " not valid JSON (" + e.what() + "); the default device is used");
        return config;
    }
    if (!j.is_object()) {
        logError(where + " must hold an object; the default device is used");
        return config;
    }
    const auto bad = [&](const char* field, const char* shape) {
        logError(where + "/" + field + ": must be " + shape + "; the default is kept");
    };
    if (auto it = j.find("dpi"); it != j.end()) {
        // The type is tested first because get on a value of another type throws; zero and
        // negative densities are refused.
        if (it->is_number() && it->get<double>() > 0)
            config.dpi = it->get<float>();
        else
            bad("dpi", "a positive number");
    }
    // true and false force the answer. "real" is accepted but leaves the field empty, the same as
    // leaving it out, and internetReachable then asks the machine.
    if (auto it = j.find("reachable"); it != j.end()) {
        if (it->is_boolean())
            config.reachable = it->get<bool>();
        else if (!(it->is_string() && *it == "real"))
            bad("reachable", "true, false or \"real\"");
    }
    if (auto it = j.find("installedPackages"); it != j.end()) {
        // An empty array passes all_of and is valid: no packages are installed.
        if (it->is_array() &&
            std::all_of(it->begin(), it->end(), [](auto& e) { return e.is_string(); }))
            config.installedPackages = it->get<std::vector<std::string>>();
        else
            bad("installedPackages", "an array of package names");
    }
    if (auto it = j.find("popups"); it != j.end()) {
        if (!it->is_object())
            bad("popups", "an object of answers by popup kind");
        else
            for (const auto& [kind, answers] : it->items()) {
                // A single string is short for a list of one: "YES" becomes {"YES"}. The names are
                // not checked here but when NativePopups uses them. A malformed kind is logged and
                // the other kinds are still read.
                if (answers.is_string())
                    config.popupAnswers[kind] = {answers.get<std::string>()};
                else if (answers.is_array() && std::all_of(answers.begin(), answers.end(),
                                                           [](auto& e) { return e.is_string(); }))
                    config.popupAnswers[kind] = answers.get<std::vector<std::string>>();
                else
                    bad("popups", "answer names, one or an array of them, per popup kind");
            }
    }
    return config;
}

Device::Device(Engine& engine)
    : engine_(engine), config_(readDeviceConfig(engine.dataDir() / "device.json")) {}

Vector2 Device::screenSize() const {
    return ui::screenSize();
}

const std::string& Device::deviceUniqueIdentifier() {
    if (!identifier_.empty()) return identifier_;
    const auto file = engine_.dataDir() / "device_id";
    std::ifstream in(file);
    std::string stored;
    // Reads the first line only and drops the newline that is written after the identifier.
    if (in) std::getline(in, stored);
    // A truncated or edited file fails this check and is replaced by a fresh identifier below.
    if (isIdentifier(stored)) {
        identifier_ = stored;
        return identifier_;
    }
    identifier_ = freshIdentifier();
    // A failed write only warns: identifier_ is already set, so the answer stays the same for the
    // rest of this run.
    if (const auto error = writeFileAtomic(file, identifier_ + "\n"))
        logWarning("The device identifier could not be kept in " + file.string() + " (" + *error +
                   "); the next run gets a new one");
    return identifier_;
}

bool Device::internetReachable() {
    if (config_.reachable) return *config_.reachable;
    // The engine's clock, not the wall's: a replay of the same frames asks at the same frames.
    const double now = engine_.time().unscaledTime;
    // The first call checks whatever the clock says, since realReachable_ is still empty. After a
    // check at 10.0 a call at 10.9 gets the cached answer, and one at 11.0 checks again.
    if (!realReachable_ || now - realCheckedAt_ >= kReachabilityRecheckSeconds) {
        realReachable_ = machineHasNetwork();
        realCheckedAt_ = now;
    }
    return *realReachable_;
}

std::optional<std::string> Device::launchIntentForPackage(std::string_view package) const {
    // Tested before the lookup, so a malformed name is an error and not merely a package that is
    // not installed.
    if (!isPackageIdentifier(package))
        throw std::invalid_argument("\"" + std::string(package) + "\" is not a package name");
    for (const auto& installed : config_.installedPackages)
        if (installed == package)
            return "intent:#Intent;action=android.intent.action.MAIN;package=" + installed + ";end";
    return std::nullopt;
}

} // namespace platform
