/*
 * Reads the player's options from a JSON file and writes them back. readOptions loads the text and
 * parseOptions checks its form and version, reads each key through OptionsReader and then clamps
 * the values. Problems come in two grades: a file that can't be used at all sets unusable and ends
 * the reading, while a bad single value only adds a warning and keeps its default. writeOptions
 * saves what formatOptions builds, so a key has to be spelled alike in the reading code, the
 * writing code and the list of known keys.
 */
#include "options/OptionsFile.h"

#include "platform/core/Files.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace options {
namespace {

using nlohmann::json;

// The actions' keys in the file; stable, unlike the labels the panel shows.
constexpr std::array<const char*, platform::kBindActionCount> kActionKeys = {
    "moveForward", "moveBack", "moveLeft", "moveRight", "look",
    "jump",        "run",      "action",   "pause",     "skip"};

// Both name lists follow the order of their enumerations, because choice casts an index to the
// enumerator and formatOptions indexes by it: "low" is at 1, as is ShadowSetting::Low.
constexpr std::array<const char*, 3> kShadowNames = {"off", "low", "high"};
constexpr std::array<const char*, 3> kTextSizeNames = {"normal", "large", "largest"};

// Reads the keys of one object into the options, each of the kind it must be; anything else is
// a warning and leaves the default.
class OptionsReader {
public:
    // Keeps references to the document and the warning list, so both have to outlive the reader.
    OptionsReader(const json& j, std::vector<std::string>& warnings) : j_(j), warnings_(warnings) {}

    // Takes a float without a fraction as well: 80.0 is read as 80, while 80.5 is a warning.
    // Limits are not checked here; clampOptions does that after all keys are read.
    void integer(const char* key, int& out) {
        if (!has(key)) return;
        const json& v = j_[key];
        if (v.is_number_integer() || (v.is_number_float() && v.get<double>() == v.get<int>()))
            out = v.get<int>();
        else
            wrong(key, "a whole number");
    }
    // Whole numbers are accepted too, so a sensitivity may be written as 1 or 1.0.
    void number(const char* key, float& out) {
        if (!has(key)) return;
        if (j_[key].is_number())
            out = j_[key].get<float>();
        else
            wrong(key, "a number");
    }
    void boolean(const char* key, bool& out) {
        if (!has(key)) return;
        // Only JSON true and false count; 0, 1 and quoted words are warnings.
        if (j_[key].is_boolean())
            out = j_[key].get<bool>();
        else
            wrong(key, "true or false");
    }
    template <class E, std::size_t N>
    void choice(const char* key, E& out, const std::array<const char*, N>& names) {
        if (!has(key)) return;
        const json& v = j_[key];
        // The match is exact, including case. A value that is not a string matches no name and
        // ends in the same warning as an unknown word.
        for (std::size_t i = 0; i < N; ++i)
            if (v.is_string() && v.get<std::string>() == names[i]) {
                out = static_cast<E>(i);
                return;
            }
        std::string all;
        for (const char* n : names)
            all += (all.empty() ? "\"" : ", \"") + std::string(n) + "\"";
        wrong(key, "one of " + all);
    }
    // Null means absent or of the wrong kind, and only the second adds a warning. The pointer
    // leads into the parsed document and is valid only as long as that is.
    const json* object(const char* key) {
        if (!has(key)) return nullptr;
        if (j_[key].is_object()) return &j_[key];
        wrong(key, "an object");
        return nullptr;
    }
    // The default stays in use because callers leave their output untouched when they report here.
    // Nested keys are given as a path, such as keys/jump.
    void wrong(const std::string& key, const std::string& what) {
        warnings_.push_back(key + " must be " + what + "; the default is used");
    }

private:
    // Indexing a const json object with a missing key is undefined in the library, so each reader
    // asks this first.
    bool has(const char* key) const { return j_.contains(key); }
    const json& j_;
    std::vector<std::string>& warnings_;
};

// Used only to find unknown keys; knownKey adds the last two names itself. An option that is read
// but missing from both would take effect and still be reported as ignored.
constexpr std::array<const char*, 19> kTopKeys = {
    "version",          "musicVolume",  "effectsVolume",    "keys",         "controller",
    "mouseSensitivity", "mouseInvertY", "stickSensitivity", "stickInvertY", "controlsSize",
    "controlsOpacity",  "fovOffset",    "cameraShake",      "fullscreen",   "vsync",
    "frameCap",         "shadows",      "renderScale",      "textSize"};

bool knownKey(const std::string& key) {
    for (const char* k : kTopKeys)
        if (key == k) return true;
    return key == "highContrast" || key == "instantDialogue";
}

// The index doubles as the slot in the binding arrays and as the BindAction value: "jump" gives 5,
// an unknown name -1.
int actionIndex(const std::string& key) {
    for (std::size_t i = 0; i < kActionKeys.size(); ++i)
        if (key == kActionKeys[i]) return static_cast<int>(i);
    return -1;
}

// Actions the file doesn't mention keep their default bindings, and one bad entry doesn't stop the
// others from being read.
void readBindings(OptionsReader& top, platform::InputBindings& b) {
    if (const json* keys = top.object("keys")) {
        for (auto it = keys->begin(); it != keys->end(); ++it) {
            const int a = actionIndex(it.key());
            const json& v = it.value();
            // An empty list passes, since all_of is true for no elements; it leaves the action
            // without a key. The index is tested first, as it is used to pick the slots below.
            const bool ok =
                a >= 0 && v.is_array() && v.size() <= 2 &&
                std::all_of(v.begin(), v.end(), [](const json& k) { return k.is_string(); });
            if (!ok) {
                top.wrong("keys/" + it.key(), a < 0 ? "an action (moveForward ... skip)"
                                                    : "a list of up to two key names");
                continue;
            }
            auto& slots = b.keys[static_cast<std::size_t>(a)];
            // Both slots are cleared so that a default second key doesn't survive a shorter list:
            // one name fills the first slot and leaves the second empty.
            slots = {"", ""};
            for (std::size_t s = 0; s < v.size(); ++s)
                slots[s] = v[s].get<std::string>();
        }
    }
    if (const json* pad = top.object("controller")) {
        for (auto it = pad->begin(); it != pad->end(); ++it) {
            const int a = actionIndex(it.key());
            if (a < 0 || !it.value().is_string()) {
                top.wrong("controller/" + it.key(),
                          a < 0 ? "an action (moveForward ... skip)" : "a button or stick name");
                continue;
            }
            b.pad[static_cast<std::size_t>(a)] = it.value().get<std::string>();
        }
    }
}

} // namespace

ReadOptions parseOptions(const std::string& text, const std::string& where) {
    ReadOptions r;
    // The last argument turns exceptions off, so malformed text gives a discarded value, which the
    // next check catches.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        r.unusable = where + " is damaged (not a JSON object)";
        return r;
    }
    // The version is settled before any option is read, so a file of another version leaves the
    // options at their defaults instead of being read in part.
    if (!j.contains("version") || !j["version"].is_number_integer()) {
        r.unusable = where + " has no version number";
        return r;
    }
    const int version = j["version"].get<int>();
    if (version > kOptionsVersion || version < 1) {
        r.unusable = where + " has version " + std::to_string(version) + "; this game reads " +
                     std::to_string(kOptionsVersion) +
                     (version > kOptionsVersion ? " (it was written by a newer game)" : "");
        return r;
    }
    GameOptions& o = r.options;
    OptionsReader read(j, r.warnings);
    read.integer("musicVolume", o.musicVolume);
    read.integer("effectsVolume", o.effectsVolume);
    readBindings(read, o.bindings);
    read.number("mouseSensitivity", o.bindings.mouseSensitivity);
    read.boolean("mouseInvertY", o.bindings.mouseInvertY);
    read.number("stickSensitivity", o.bindings.stickSensitivity);
    read.boolean("stickInvertY", o.bindings.stickInvertY);
    read.integer("controlsSize", o.controlsSize);
    read.integer("controlsOpacity", o.controlsOpacity);
    read.integer("fovOffset", o.fovOffset);
    read.boolean("cameraShake", o.cameraShake);
    read.boolean("fullscreen", o.fullscreen);
    read.boolean("vsync", o.vsync);
    read.integer("frameCap", o.frameCap);
    read.choice("shadows", o.shadows, kShadowNames);
    read.integer("renderScale", o.renderScale);
    read.choice("textSize", o.textSize, kTextSizeNames);
    read.boolean("highContrast", o.highContrast);
    read.boolean("instantDialogue", o.instantDialogue);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!knownKey(it.key())) r.warnings.push_back("unknown key " + it.key() + " is ignored");
    // Clamping follows the reading so that it sees the final values, and it precedes the loop
    // below so that its warnings get the file's name as well.
    clampOptions(o, r.warnings);
    for (std::string& w : r.warnings)
        w = where + ": " + w;
    return r;
}

ReadOptions readOptions(const std::filesystem::path& file) {
    std::error_code ec;
    // A missing file is no problem: the result holds the defaults, without a warning or an
    // unusable text. With the error code the check doesn't throw, and a check that fails counts as
    // missing.
    if (!std::filesystem::exists(file, ec)) return {};
    const auto text = platform::readFile(file);
    if (!text) {
        ReadOptions r;
        r.unusable = file.string() + " could not be read";
        return r;
    }
    return parseOptions(*text, file.string());
}

std::string formatOptions(const GameOptions& o) {
    // Written in the order a reader expects, the version first.
    nlohmann::ordered_json keys = nlohmann::ordered_json::object(),
                           pad = nlohmann::ordered_json::object();
    for (std::size_t a = 0; a < kActionKeys.size(); ++a) {
        nlohmann::ordered_json slots = nlohmann::ordered_json::array();
        // Empty slots are left out, so an action without keys is written as an empty list, which
        // readBindings turns back into two empty slots.
        for (const std::string& k : o.bindings.keys[a])
            if (!k.empty()) slots.push_back(k);
        keys[kActionKeys[a]] = slots;
        // Only actions a controller can bind get an entry under "controller".
        if (platform::controllerBinds(static_cast<platform::BindAction>(a)))
            pad[kActionKeys[a]] = o.bindings.pad[a];
    }
    // A braced list of pairs that each start with a string becomes a JSON object, and the ordered
    // type keeps the pairs in this order.
    const nlohmann::ordered_json j = {
        {"version", kOptionsVersion},
        {"musicVolume", o.musicVolume},
        {"effectsVolume", o.effectsVolume},
        {"keys", keys},
        {"controller", pad},
        {"mouseSensitivity", o.bindings.mouseSensitivity},
        {"mouseInvertY", o.bindings.mouseInvertY},
        {"stickSensitivity", o.bindings.stickSensitivity},
        {"stickInvertY", o.bindings.stickInvertY},
        {"controlsSize", o.controlsSize},
        {"controlsOpacity", o.controlsOpacity},
        {"fovOffset", o.fovOffset},
        {"cameraShake", o.cameraShake},
        {"fullscreen", o.fullscreen},
        {"vsync", o.vsync},
        {"frameCap", o.frameCap},
        {"shadows", kShadowNames[static_cast<std::size_t>(o.shadows)]},
        {"renderScale", o.renderScale},
        {"textSize", kTextSizeNames[static_cast<std::size_t>(o.textSize)]},
        {"highContrast", o.highContrast},
        {"instantDialogue", o.instantDialogue},
    };
    return j.dump(2) + "\n";
}

std::optional<std::string> writeOptions(const std::filesystem::path& file, const GameOptions& o) {
    std::error_code ec;
    // An error here is not reported on its own; without the directory the write below fails, and
    // its result is what the caller gets.
    std::filesystem::create_directories(file.parent_path(), ec);
    return platform::writeFileAtomic(file, formatOptions(o));
}

} // namespace options
