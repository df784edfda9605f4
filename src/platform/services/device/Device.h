#pragma once

// The device the game runs on, as the Android bridge and the engine report it: screen size and
// dots per inch, a stable device identifier, network reachability and the package manager's
// launch-intent query. Headless runs and tests configure
// it per run from "device.json" in the data folder (see docs/net.md); everything not written
// there keeps a phone-like default. Any code may include this header.

#include "platform/math/Vector2.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;

// The run's device configuration, read from <data folder>/device.json.
struct DeviceConfig {
    float dpi = 320;                            // a typical phone
    std::optional<bool> reachable;              // forced reachability; empty: the machine's own
    std::vector<std::string> installedPackages; // what the package manager reports installed
    // Popup answers by popup kind ("rate", "dialog", "message"): answer names, used in order;
    // a popup with none left waits for a press of its button.
    std::map<std::string, std::vector<std::string>, std::less<>> popupAnswers;
};

// Reads the configuration file; a missing file gives the defaults. A malformed file or field is
// logged as an error naming the file and the field, and the defaults are kept for what is wrong.
DeviceConfig readDeviceConfig(const std::filesystem::path& file);

// The per-engine device (an engine service).
class Device {
public:
    explicit Device(Engine& engine);

    const DeviceConfig& config() const { return config_; }
    DeviceConfig& config() { return config_; }

    // The screen in pixels (the UI kit's screen size) and its density.
    Vector2 screenSize() const;
    float dpi() const { return config_.dpi; }

    // 32 lowercase hexadecimal digits, made once from the system's random source and kept in
    // <data folder>/device_id, so it stays the same across runs with that folder. Never logged.
    const std::string& deviceUniqueIdentifier();

    // Forced by the configuration (or by forceReachability), else whether the machine has a
    // network interface other than loopback that is up and has an address (checked at most
    // once a second of wall time: the popup check asks every frame).
    bool internetReachable();
    void forceReachability(std::optional<bool> reachable) { config_.reachable = reachable; }

    // The package manager's getLaunchIntentForPackage: an intent text for an installed package,
    // empty for any other. Refuses (throws std::invalid_argument, as the bridge throws) an
    // identifier that is not a well-formed package name.
    std::optional<std::string> launchIntentForPackage(std::string_view package) const;

private:
    Engine& engine_;
    DeviceConfig config_;
    std::string identifier_;
    std::optional<bool> realReachable_;
    double realCheckedAt_ = -1;
};

} // namespace platform
