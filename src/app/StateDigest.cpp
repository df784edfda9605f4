#include "app/StateDigest.h"

#include "persistence/save/SaveLoadData.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace app {

using platform::Json;

namespace {

constexpr double kPositionUnitsPerMetre = 1e4; // 0.1 mm
constexpr double kAngleUnitsPerDegree = 100;   // 0.01 degrees
constexpr std::int64_t kFullTurn = 360 * 100;  // in angle units

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

struct Hasher {
    std::uint64_t h = kFnvOffset;
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= kFnvPrime;
        }
    }
    void text(const std::string& s) {
        bytes(s.data(), s.size());
        const char end = 0; // so that "ab", "c" and "a", "bc" differ
        bytes(&end, 1);
    }
    template <class T> void value(T v) { bytes(&v, sizeof v); }
};

std::int64_t quantize(double v, double unitsPerOne) {
    if (!std::isfinite(v)) return kNotFinite;
    return std::llround(v * unitsPerOne);
}

std::int64_t quantizeAngle(float degrees) {
    const std::int64_t a = quantize(degrees, kAngleUnitsPerDegree);
    if (a == kNotFinite) return a;
    return ((a % kFullTurn) + kFullTurn) % kFullTurn;
}

struct World {
    platform::Vector3 position;
    platform::Quaternion rotation;
    platform::Vector3 scale;
};

class Capture {
public:
    // `most`: at least how many objects there are, so neither the list nor the name table grows
    // while it is filled.
    Capture(StateSnapshot& out, std::size_t most) : out_(out) {
        out_.objects.reserve(out_.objects.size() + most);
        seen_.reserve(most);
    }

    void root(platform::Transform& t) {
        visit(t, World{{0, 0, 0}, platform::Quaternion::identity, {1, 1, 1}}, nullptr);
    }

private:
    // Parents pass their world values and their path down, so each object costs one composition
    // and one path string instead of a walk up its chain.
    void visit(platform::Transform& t, const World& parent, const std::string* parentPath) {
        if (!t.gameObject().activeSelf()) return;
        World w;
        w.position = parent.position +
                     parent.rotation * platform::Vector3::scale(parent.scale, t.localPosition());
        w.rotation = parent.rotation * t.localRotation();
        w.scale = platform::Vector3::scale(parent.scale, t.localScale());
        std::string path =
            parentPath ? *parentPath + "/" + t.gameObject().name() : t.gameObject().name();
        const auto [at, first] = seen_.try_emplace(path, 0);
        const int seen = ++at->second;
        const platform::Vector3 e = w.rotation.eulerAngles();
        out_.objects.push_back({first ? std::move(path) : path + "#" + std::to_string(seen),
                                {quantize(w.position.x, kPositionUnitsPerMetre),
                                 quantize(w.position.y, kPositionUnitsPerMetre),
                                 quantize(w.position.z, kPositionUnitsPerMetre), quantizeAngle(e.x),
                                 quantizeAngle(e.y), quantizeAngle(e.z)}});
        // Children hang under the name without its "#n"; the first of a name has none.
        const std::string& own = first ? at->first : path;
        for (platform::Transform* child : t.children())
            visit(*child, w, &own);
    }

    StateSnapshot& out_;
    std::unordered_map<std::string, int> seen_; // looked up only, never walked
};

std::uint64_t hashFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return 0;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Hasher h;
    h.bytes(bytes.data(), bytes.size());
    return h.h == 0 ? 1 : h.h; // 0 means "no file"
}

Json poseJson(const Pose& p) {
    Json a = Json::array();
    for (std::int64_t v : p)
        a.push_back(v);
    return a;
}

bool poseFrom(const Json& j, Pose& p) {
    if (!j.is_array() || j.size() != p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (!j[i].is_number_integer()) return false;
        p[i] = j[i].get<std::int64_t>();
    }
    return true;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return "\"" + out + "\"";
}

std::string coordinates(const Pose& p, std::size_t from, double unitsPerOne, int decimals) {
    std::string out = "(";
    for (std::size_t i = from; i < from + 3; ++i) {
        char buf[48];
        if (p[i] == kNotFinite)
            std::snprintf(buf, sizeof buf, "not a number");
        else
            std::snprintf(buf, sizeof buf, "%.*f", decimals,
                          static_cast<double>(p[i]) / unitsPerOne);
        out += (i == from ? "" : ", ") + std::string(buf);
    }
    return out + ")";
}

bool sameRange(const Pose& a, const Pose& b, std::size_t from) {
    return a[from] == b[from] && a[from + 1] == b[from + 1] && a[from + 2] == b[from + 2];
}

using ObjectOrder = std::vector<std::pair<const std::string*, const Pose*>>;

std::vector<std::string> compare(const RecordedState& a, const RecordedState& bNonObjects,
                                 const ObjectOrder& bObjects, std::size_t limit, const char* first,
                                 const char* second) {
    std::vector<std::string> out;
    const auto add = [&](std::string s) {
        if (out.size() < limit) out.push_back(std::move(s));
    };
    if (a.scenes != bNonObjects.scenes)
        add(std::string("loaded scenes: ") + first + " " + joined(a.scenes) + ", " + second + " " +
            joined(bNonObjects.scenes));
    const auto setting = [](const std::map<std::string, int>& m, const std::string& key) {
        const auto it = m.find(key);
        return it == m.end() ? std::string("(not set)") : std::to_string(it->second);
    };
    std::map<std::string, int> keys = a.settings;
    keys.insert(bNonObjects.settings.begin(), bNonObjects.settings.end());
    for (const auto& [key, unused] : keys) {
        const std::string va = setting(a.settings, key), vb = setting(bNonObjects.settings, key);
        if (va != vb) add("setting " + key + ": " + first + " " + va + ", " + second + " " + vb);
    }
    if (a.save != bNonObjects.save)
        add(std::string("save record: ") + (!a.save ? std::string("no file when ") + first
                                            : !bNonObjects.save
                                                ? std::string("no file when ") + second
                                                : std::string("its bytes differ")));
    std::size_t seen = 0;
    for (const auto& [path, pose] : bObjects) {
        const auto it = a.objects.find(*path);
        if (it == a.objects.end()) {
            add(*path + ": active when " + second + " only");
            continue;
        }
        ++seen;
        if (!sameRange(it->second, *pose, 0))
            add(*path + " position: " + first + " " +
                coordinates(it->second, 0, kPositionUnitsPerMetre, 4) + ", " + second + " " +
                coordinates(*pose, 0, kPositionUnitsPerMetre, 4));
        if (!sameRange(it->second, *pose, 3))
            add(*path + " rotation: " + first + " " +
                coordinates(it->second, 3, kAngleUnitsPerDegree, 2) + ", " + second + " " +
                coordinates(*pose, 3, kAngleUnitsPerDegree, 2));
    }
    if (seen < a.objects.size()) {
        std::map<std::string, bool> inB;
        for (const auto& entry : bObjects)
            inB[*entry.first] = true;
        for (const auto& [path, pose] : a.objects)
            if (!inB.contains(path)) add(path + ": active when " + first + " only");
    }
    return out;
}

} // namespace

StateSnapshot captureState(platform::Engine& engine) {
    StateSnapshot s;
    for (const auto& scene : engine.scenes().loaded())
        s.scenes.push_back(scene->name());
    for (const auto& [key, value] : engine.settings().values())
        s.settings.emplace(key, value);
    s.save = hashFile(SaveLoadData::SaveFilePath(engine.dataDir().string()));
    std::size_t most = engine.persistentScene().objectCount();
    for (const auto& scene : engine.scenes().loaded())
        most += scene->objectCount();
    Capture capture(s, most);
    for (const auto& scene : engine.scenes().loaded())
        for (platform::GameObject* root : scene->rootObjects())
            capture.root(root->transform());
    for (platform::GameObject* root : engine.persistentScene().rootObjects())
        capture.root(root->transform());
    return s;
}

std::uint64_t digestOf(const StateSnapshot& state) {
    Hasher h;
    for (const auto& name : state.scenes)
        h.text(name);
    h.value(state.scenes.size());
    for (const auto& [key, value] : state.settings) {
        h.text(key);
        h.value(value);
    }
    h.value(state.save);
    for (const ObjectState& o : state.objects) {
        h.text(o.path);
        h.bytes(o.pose.data(), sizeof(o.pose));
    }
    return h.h;
}

std::string hexOf(std::uint64_t value) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(value));
    return buf;
}

Json checkpointBody(const StateSnapshot* previous, const StateSnapshot& current, double time) {
    Json body = Json::object();
    body["t"] = std::round(time * 1e4) / 1e4; // shown to people; the frame is what counts
    body["digest"] = hexOf(digestOf(current));
    if (!previous || previous->scenes != current.scenes) body["scenes"] = current.scenes;
    Json settings = Json::object();
    for (const auto& [key, value] : current.settings)
        if (!previous || !previous->settings.contains(key) || previous->settings.at(key) != value)
            settings[key] = value;
    if (previous)
        for (const auto& [key, value] : previous->settings)
            if (!current.settings.contains(key)) settings[key] = nullptr;
    if (!settings.empty()) body["settings"] = std::move(settings);
    if (!previous || previous->save != current.save)
        body["save"] = current.save ? Json(hexOf(current.save)) : Json(nullptr);
    Json objects = Json::object();
    // The hierarchy seldom changes between two checkpoints: compare in step while the paths
    // agree, and by path from the first place they do not.
    std::size_t i = 0;
    if (previous)
        for (; i < current.objects.size() && i < previous->objects.size() &&
               current.objects[i].path == previous->objects[i].path;
             ++i)
            if (current.objects[i].pose != previous->objects[i].pose)
                objects[current.objects[i].path] = poseJson(current.objects[i].pose);
    if (!previous || i < current.objects.size() || i < previous->objects.size()) {
        std::unordered_map<std::string_view, const Pose*> before;
        if (previous)
            for (std::size_t k = i; k < previous->objects.size(); ++k)
                before.emplace(previous->objects[k].path, &previous->objects[k].pose);
        for (std::size_t k = i; k < current.objects.size(); ++k) {
            const ObjectState& o = current.objects[k];
            const auto it = before.find(o.path);
            if (it == before.end() || *it->second != o.pose) objects[o.path] = poseJson(o.pose);
            if (it != before.end()) before.erase(it);
        }
        for (const auto& [path, pose] : before)
            objects[std::string(path)] = nullptr; // a JSON object: the key order is the file's
    }
    if (!objects.empty()) body["objects"] = std::move(objects);
    return body;
}

bool applyCheckpoint(RecordedState& state, const Json& body, std::string& error) {
    if (const auto it = body.find("scenes"); it != body.end()) {
        if (!it->is_array() ||
            !std::all_of(it->begin(), it->end(), [](const Json& n) { return n.is_string(); })) {
            error = "\"scenes\" must be a list of scene names";
            return false;
        }
        state.scenes = it->get<std::vector<std::string>>();
    }
    if (const auto it = body.find("settings"); it != body.end()) {
        if (!it->is_object()) {
            error = "\"settings\" must be an object of key: integer (or null)";
            return false;
        }
        for (const auto& [key, value] : it->items()) {
            if (value.is_null()) {
                state.settings.erase(key);
            } else if (value.is_number_integer()) {
                state.settings[key] = value.get<int>();
            } else {
                error = "setting \"" + key + "\" must be an integer or null";
                return false;
            }
        }
    }
    if (const auto it = body.find("save"); it != body.end()) {
        if (it->is_null()) {
            state.save = 0;
        } else if (it->is_string() && it->get<std::string>().size() == 16) {
            state.save = std::stoull(it->get<std::string>(), nullptr, 16);
        } else {
            error = "\"save\" must be 16 hex digits or null";
            return false;
        }
    }
    if (const auto it = body.find("objects"); it != body.end()) {
        if (!it->is_object()) {
            error = "\"objects\" must be an object of path: pose (or null)";
            return false;
        }
        for (const auto& [path, value] : it->items()) {
            Pose pose{};
            if (value.is_null()) {
                state.objects.erase(path);
            } else if (poseFrom(value, pose)) {
                state.objects[path] = pose;
            } else {
                error = "object \"" + path + "\" must have six integers or null";
                return false;
            }
        }
    }
    return true;
}

RecordedState recordedStateOf(const StateSnapshot& state) {
    RecordedState r{state.scenes, state.settings, state.save, {}};
    for (const ObjectState& o : state.objects)
        r.objects.emplace(o.path, o.pose);
    return r;
}

std::vector<std::string> differences(const RecordedState& recorded, const RecordedState& replayed,
                                     std::size_t limit, const char* first, const char* second) {
    ObjectOrder order;
    for (const auto& [path, pose] : replayed.objects)
        order.emplace_back(&path, &pose);
    return compare(recorded, replayed, order, limit, first, second);
}

std::vector<std::string> differences(const RecordedState& recorded, const StateSnapshot& replayed,
                                     std::size_t limit) {
    ObjectOrder order;
    for (const ObjectState& o : replayed.objects)
        order.emplace_back(&o.path, &o.pose);
    const RecordedState rest{replayed.scenes, replayed.settings, replayed.save, {}};
    return compare(recorded, rest, order, limit, "recorded", "replayed");
}

} // namespace app
