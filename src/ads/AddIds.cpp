/*
 * Fills the static identifier table from a JSON file and checks each value against a rule.
 * textFields ties a JSON name to its static string, its pattern and the wording for errors, and
 * Load, Reset and the unknown-key check all work from that list; the two integer version codes are
 * handled beside it. A load yields the whole table or nothing, as any error empties it again.
 * EnsureLoaded runs Load once per asset folder, by comparing with the path kept in loadedFrom.
 */
#include "ads/AddIds.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>
#include <regex>

// A new text identifier needs a definition here and a row in textFields. Without the row, Load
// would report its key as unknown and Reset would not clear it.
std::string AddIds::AdmobBannerId;
std::string AddIds::AdmobInterstitialId;
std::string AddIds::AdmobNativeBannerId;
std::string AddIds::FBBanner;
std::string AddIds::FBInit;
std::string AddIds::FBRv;
std::string AddIds::propertyID;
std::string AddIds::Appkey;
std::string AddIds::MoreGamesURL;
std::string AddIds::AppName;
std::string AddIds::Package;
std::string AddIds::Version;
// The integer codes have no row in textFields, so Reset, Load and the unknown-key check each name
// them separately.
int AddIds::Bundle = 0;
std::string AddIds::AdmobBannerId_Amazon;
std::string AddIds::AdmobInterstitialId_Amazon;
std::string AddIds::AppID;
std::string AddIds::InterstitialZoneID;
std::string AddIds::ChartbostApp;
std::string AddIds::ChartboostSig;
std::string AddIds::AmazonPropertyID;
std::string AddIds::AAppName;
std::string AddIds::APackage;
std::string AddIds::AVersion;
int AddIds::ABundle = 0;
std::string AddIds::nutralbuild;
std::string AddIds::AppLovinSdkKey;
std::string AddIds::PrivacyPolicyURL;
std::string AddIds::TestDeviceId;
std::string AddIds::SampleRewardedVideoId;

namespace {

// One rule of the table. The value pointer leads to a static member of AddIds, so writing through
// it changes the shared table; the texts are borrowed and must outlive the rule.
struct TextField {
    const char* name;
    std::string* value;
    const char* form;  // a regular expression the whole value must match
    const char* words; // the form in words, for the error
};

// Used as it stands where a unit is required, and wrapped as an optional group where the field may
// also be empty.
const char* const kAdUnit = R"(ca-app-pub-\d{16}/\d{10})";

std::vector<TextField> textFields() {
    // These strings are static because the returned rows keep their c_str() pointers, which would
    // dangle after the return if the strings were ordinary locals.
    static const std::string unit = kAdUnit, unitOrEmpty = std::string("(") + kAdUnit + ")?";
    static const std::string placement = R"(\d{16}_\d{16})", tracking = R"(UA-\d{9}-\d{2})";
    // Needs at least two parts joined by dots, each starting with a lower-case letter:
    // com.example.game2 matches, while game and com.2game do not.
    static const std::string package = R"([a-z][a-z0-9_]*(\.[a-z][a-z0-9_]*)+)";
    // The version may be 1, 1.0 or 1.0.12, but may not have a leading, trailing or doubled dot.
    static const std::string version = R"(\d+(\.\d+)*)", url = R"(https?://[^\s]+)";
    return {
        {"AdmobBannerId", &AddIds::AdmobBannerId, unitOrEmpty.c_str(), "empty or an AdMob unit"},
        {"AdmobInterstitialId", &AddIds::AdmobInterstitialId, unit.c_str(),
         "\"ca-app-pub-\", 16 digits, \"/\", 10 digits"},
        {"AdmobNativeBannerId", &AddIds::AdmobNativeBannerId, unitOrEmpty.c_str(),
         "empty or an AdMob unit"},
        {"FBBanner", &AddIds::FBBanner, placement.c_str(), "16 digits, \"_\", 16 digits"},
        {"FBInit", &AddIds::FBInit, placement.c_str(), "16 digits, \"_\", 16 digits"},
        {"FBRv", &AddIds::FBRv, placement.c_str(), "16 digits, \"_\", 16 digits"},
        {"propertyID", &AddIds::propertyID, tracking.c_str(), "\"UA-\", 9 digits, \"-\", 2 digits"},
        {"Appkey", &AddIds::Appkey, "[0-9a-f]{9}", "9 characters of 0-9 and a-f"},
        {"MoreGamesURL", &AddIds::MoreGamesURL, url.c_str(), "an http(s) address"},
        {"AppName", &AddIds::AppName, ".+", "a name"},
        {"Package", &AddIds::Package, package.c_str(), "an Android package name"},
        {"Version", &AddIds::Version, version.c_str(), "numbers with dots"},
        {"AdmobBannerId_Amazon", &AddIds::AdmobBannerId_Amazon, unitOrEmpty.c_str(),
         "empty or an AdMob unit"},
        {"AdmobInterstitialId_Amazon", &AddIds::AdmobInterstitialId_Amazon, unit.c_str(),
         "\"ca-app-pub-\", 16 digits, \"/\", 10 digits"},
        {"AppID", &AddIds::AppID, "app[0-9a-f]{18}", "\"app\" and 18 characters of 0-9, a-f"},
        {"InterstitialZoneID", &AddIds::InterstitialZoneID, "vz[0-9a-f]{18}",
         "\"vz\" and 18 characters of 0-9, a-f"},
        {"ChartbostApp", &AddIds::ChartbostApp, "[0-9a-f]{24}", "24 characters of 0-9, a-f"},
        {"ChartboostSig", &AddIds::ChartboostSig, "[0-9a-f]{40}", "40 characters of 0-9, a-f"},
        {"AmazonPropertyID", &AddIds::AmazonPropertyID, tracking.c_str(),
         "\"UA-\", 9 digits, \"-\", 2 digits"},
        {"AAppName", &AddIds::AAppName, ".+", "a name"},
        {"APackage", &AddIds::APackage, package.c_str(), "an Android package name"},
        {"AVersion", &AddIds::AVersion, version.c_str(), "numbers with dots"},
        {"nutralbuild", &AddIds::nutralbuild, ".*", "any text"},
        {"AppLovinSdkKey", &AddIds::AppLovinSdkKey, "[A-Za-z0-9_-]{86}",
         "86 characters of letters, digits, \"-\" and \"_\""},
        {"PrivacyPolicyURL", &AddIds::PrivacyPolicyURL, "(https?://[^\\s]+)?",
         "empty or an http(s) address"},
        {"TestDeviceId", &AddIds::TestDeviceId, R"(\d{15}/\d{2})", "15 digits, \"/\", 2 digits"},
        {"SampleRewardedVideoId", &AddIds::SampleRewardedVideoId, unit.c_str(),
         "\"ca-app-pub-\", 16 digits, \"/\", 10 digits"},
    };
}

// Holds the file of the last good load, or of the last attempt made through EnsureLoaded; it is
// empty after Reset.
std::filesystem::path& loadedFrom() {
    static std::filesystem::path path;
    return path;
}

} // namespace

void AddIds::Reset() {
    for (const auto& f : textFields())
        f.value->clear();
    Bundle = ABundle = 0;
    // With the path gone, the next EnsureLoaded reads the file again instead of taking the emptied
    // table as loaded.
    loadedFrom().clear();
}

std::vector<std::string> AddIds::Load(const std::filesystem::path& file) {
    // The table is emptied before anything is read, so the early returns below leave it empty as
    // well.
    Reset();
    std::vector<std::string> errors;
    const auto text = platform::readFile(file);
    if (!text) return {file.string() + ": cannot be read; the ad identifiers come from it"};
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        return {file.string() + ": not JSON (" + e.what() + ")"};
    }
    if (!j.is_object()) return {file.string() + ": expected an object of identifiers"};
    const std::string at = file.string() + ":/";
    auto fields = textFields();
    // Faults are collected instead of stopping at the first, so one load reports every faulty
    // field.
    for (const auto& f : fields) {
        auto it = j.find(f.name);
        if (it == j.end() || !it->is_string()) {
            errors.push_back(at + f.name + ": missing; give a text of the form " + f.words);
            continue;
        }
        const std::string value = it->get<std::string>();
        // The error names the field and its form, never the value: some are account data.
        if (!std::regex_match(value, std::regex(f.form)))
            errors.push_back(at + f.name + ": not of the form " + f.words);
        *f.value = value;
    }
    // The pairs are copies, but the pointers in them lead to the real members, so the assignment
    // below reaches the table.
    for (auto [name, value] : {std::pair{"Bundle", &Bundle}, std::pair{"ABundle", &ABundle}}) {
        auto it = j.find(name);
        // The order of the tests matters: the iterator is checked before it is used, and the type
        // before get<int>, which throws for a text. Values such as 0, 1.5 or "7" are refused.
        if (it == j.end() || !it->is_number_integer() || it->get<int>() < 1)
            errors.push_back(at + name + ": give the version code, a whole number of at least 1");
        else
            *value = it->get<int>();
    }
    // A misspelt name therefore gives two errors, one for the field that is missing and one for
    // the key that is not known.
    for (auto it = j.begin(); it != j.end(); ++it) {
        // The key "comment" is accepted and its content ignored, which leaves room for a note, as
        // standard JSON has no comment syntax.
        bool known = it.key() == "Bundle" || it.key() == "ABundle" || it.key() == "comment";
        for (const auto& f : fields)
            known = known || it.key() == f.name;
        if (!known) errors.push_back(at + it.key() + ": not an identifier of the ad layer");
    }
    // Compared only when the fields themselves are in order, since a missing or malformed unit
    // would otherwise be reported a second time as a mismatch.
    if (errors.empty() && AdmobInterstitialId_Amazon != AdmobInterstitialId)
        errors.push_back(at + "AdmobInterstitialId_Amazon: must be the same unit as "
                              "AdmobInterstitialId");
    // A value of the wrong form has already been written to its field by now, so the table must be
    // emptied before the errors are returned.
    if (!errors.empty())
        Reset();
    else
        loadedFrom() = file;
    return errors;
}

void AddIds::EnsureLoaded() {
    const auto file = platform::engine().assets().root() / "config" / "AddIds.json";
    if (loadedFrom() == file) return;
    // A failed Load has cleared the stored path through Reset, which is why the path is set again
    // after the loop.
    for (const auto& e : Load(file))
        platform::logError(e);
    loadedFrom() = file; // once per folder, even after errors: the log already says why
}
