/*
 * Turns JSON documents into the settings that decide how simulated ad loads end, and looks those
 * settings up. readAdsConfig parses a file and hands it to mergeAdsConfig, which passes each
 * section to its own reader; a Reader travels along and gathers the errors. Reading goes on after
 * an error, so one pass reports as many problems as it can, and callers must discard the merged
 * result if there are any. The path of the configuration file is kept once for the whole process.
 */
#include "platform/services/ads/AdsConfig.h"

#include "platform/core/Files.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace platform::ads {

using Json = nlohmann::json;

namespace {
constexpr double kMaxSeconds = 86400; // a day: longer than any run, and still a finite float
constexpr double kMaxDpi = 10000;     // beyond any screen

// The type test comes first because get<double>() throws on a value such as a text or an object.
// Both bounds are inclusive.
bool number(const Json& j, double min, double max) {
    return j.is_number() && std::isfinite(j.get<double>()) && j.get<double>() >= min &&
           j.get<double>() <= max;
}
} // namespace

const std::map<std::string, std::vector<std::string>, std::less<>>& knownFormats() {
    static const std::map<std::string, std::vector<std::string>, std::less<>> formats{
        {"admob", {"interstitial", "banner", "rewarded"}},
        {"admobPlugin", {"interstitial", "banner"}},
        {"audience", {"interstitial", "rewarded", "banner"}},
        {"ironsource", {"interstitial", "rewarded", "banner"}},
        {"applovin", {"interstitial", "rewarded"}},
    };
    return formats;
}

const AdFill& AdsConfig::fill(std::string_view network, std::string_view format) const {
    // Static, so the returned reference stays valid for a format with no entry. A reference to a
    // listed entry lasts only as long as that entry in the map, so copy it if the configuration
    // may change.
    static const AdFill unlisted;
    std::string key;
    key.reserve(network.size() + format.size() + 1);
    key.append(network).append(".").append(format);
    auto it = fills.find(key);
    return it == fills.end() ? unlisted : it->second;
}

namespace {

// Collects messages of the form prefix + pointer + ": " + text. With the prefix "ads.json:" a bad
// closing time reads "ads.json:/closeAfter: expected seconds ...".
struct Reader {
    std::string prefix;
    std::vector<std::string> errors;
    void fail(const std::string& where, const std::string& what) {
        // The whole document has the empty pointer: "file: what" rather than "file:: what".
        errors.push_back(where.empty() && !prefix.empty() && prefix.back() == ':'
                             ? prefix + " " + what
                             : prefix + where + ": " + what);
    }
};

// Overwrites just the keys that are present and valid; a bad value is reported and the field keeps
// what it had. The keys are independent, so {"fills": 1, "after": 3} reports "fills" and still
// sets the delay to 3.
void readFill(AdFill& fill, const Json& j, const std::string& where, Reader& r) {
    if (!j.is_object())
        return r.fail(where, "expected an object {\"fills\", \"after\", \"error\"}");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string at = where + "/" + it.key();
        if (it.key() == "fills") {
            if (!it->is_boolean())
                r.fail(at, "expected true or false");
            else
                fill.fills = it->get<bool>();
        } else if (it.key() == "after") {
            if (!number(*it, 0, kMaxSeconds))
                r.fail(at, "expected seconds, a number from 0 to 86400");
            else
                fill.after = it->get<float>();
        } else if (it.key() == "error") {
            if (!it->is_string())
                r.fail(at, "expected a text");
            else
                fill.error = it->get<std::string>();
        } else {
            r.fail(at, "unknown key; a format takes \"fills\", \"after\" and \"error\"");
        }
    }
}

void readNetworks(AdsConfig& config, const Json& j, Reader& r) {
    if (!j.is_object()) return r.fail("/networks", "expected an object of networks");
    const auto& known = knownFormats();
    for (auto net = j.begin(); net != j.end(); ++net) {
        const std::string where = "/networks/" + net.key();
        auto k = known.find(net.key());
        if (k == known.end()) {
            r.fail(where, "unknown network; known: admob, admobPlugin, audience, ironsource, "
                          "applovin");
            continue;
        }
        if (!net->is_object()) {
            r.fail(where, "expected an object of formats");
            continue;
        }
        for (auto f = net->begin(); f != net->end(); ++f) {
            bool served = false;
            for (const auto& name : k->second)
                served = served || name == f.key();
            // The message lists what the network does serve: for "applovin" it ends in
            // "interstitial, rewarded".
            if (!served) {
                std::string list;
                for (const auto& name : k->second)
                    list += (list.empty() ? "" : ", ") + name;
                r.fail(where + "/" + f.key(), "this network serves " + list);
                continue;
            }
            const std::string key = net.key() + "." + f.key();
            // Starting from the current entry, or the defaults if there is none, lets a document
            // amend a single field: over an entry with fills false and after 3, {"after": 5} gives
            // fills false and after 5.
            AdFill fill = config.fill(net.key(), f.key());
            readFill(fill, *f, where + "/" + f.key(), r);
            // Stored even if readFill reported an error, which is one reason a caller must not
            // keep the configuration after a failed merge.
            config.fills[key] = fill;
        }
    }
}

void readDevice(AdsConfig& config, const Json& j, Reader& r) {
    if (!j.is_object()) return r.fail("/device", "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string at = "/device/" + it.key();
        if (it.key() == "dpi") {
            // The lower bound of 1 keeps the density above zero.
            if (!number(*it, 1, kMaxDpi))
                r.fail(at, "expected dots per inch, a number from 1 to 10000");
            else
                config.dpi = it->get<float>();
        } else if (it.key() == "orientation" || it.key() == "packageId") {
            // An empty text is refused, so neither field can be blanked by a document.
            if (!it->is_string() || it->get<std::string>().empty())
                r.fail(at, "expected a non-empty text");
            else
                (it.key() == "orientation" ? config.orientation : config.packageId) = *it;
        } else {
            r.fail(at, "unknown key; the device takes \"dpi\", \"orientation\", \"packageId\"");
        }
    }
}

} // namespace

std::vector<std::string> mergeAdsConfig(AdsConfig& config, const Json& doc,
                                        const std::string& prefix) {
    Reader r{prefix, {}};
    if (!doc.is_object()) {
        r.fail("", "expected an object with \"networks\", \"device\" and \"closeAfter\"");
        return r.errors;
    }
    // Sections are independent and an error does not stop the loop, so valid entries after a bad
    // one are merged too. The JSON object iterates in key order, not file order: errors under
    // "closeAfter" come before those under "device" and "networks".
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() == "networks")
            readNetworks(config, *it, r);
        else if (it.key() == "device")
            readDevice(config, *it, r);
        else if (it.key() == "closeAfter") {
            // Negative values are valid here and any of them means the same to AdNetworks, which
            // tests just the sign: -1 and -50 both leave the ad open.
            if (!number(*it, -kMaxSeconds, kMaxSeconds))
                r.fail("/closeAfter", "expected seconds (negative: until closed by hand)");
            else
                config.closeAfter = it->get<float>();
        } else if (it.key() != "comment") {
            // "comment" is accepted with any value and ignored, but at the top level only; inside
            // "networks" or "device" it is an unknown key.
            r.fail("/" + it.key(), "unknown key; the file takes \"networks\", \"device\", "
                                   "\"closeAfter\" and \"comment\"");
        }
    }
    return r.errors;
}

std::optional<AdsConfig> readAdsConfig(const std::filesystem::path& file,
                                       std::vector<std::string>& errors) {
    const auto text = readFile(file);
    if (!text) {
        errors.push_back(file.string() + ": cannot be read; give an ad configuration file "
                                         "(see docs/ads.md)");
        return std::nullopt;
    }
    Json doc;
    try {
        doc = Json::parse(*text);
    } catch (const Json::parse_error& e) {
        errors.push_back(file.string() + ": not JSON (" + e.what() + ")");
        return std::nullopt;
    }
    // A fresh object holds the defaults, so a file needs to list only what differs from them.
    AdsConfig config;
    auto found = mergeAdsConfig(config, doc, file.string() + ":");
    // One error rejects the whole file; the partly merged object is dropped and the caller gets
    // every message found.
    if (!found.empty()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return std::nullopt;
    }
    return config;
}

namespace {
// A function-local static is built on first use, so the path can be set or read at any point of
// start-up. AdNetworks reads it in its constructor, and a later change does not reach a hub that
// already exists.
std::filesystem::path& configFileSlot() {
    static std::filesystem::path file;
    return file;
}
} // namespace

void setAdsConfigFile(std::filesystem::path file) {
    configFileSlot() = std::move(file);
}
const std::filesystem::path& adsConfigFile() {
    return configFileSlot();
}

} // namespace platform::ads
