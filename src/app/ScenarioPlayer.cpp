#include "app/ScenarioPlayer.h"

#include "app/Targets.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <fstream>

namespace app {

using platform::Json;

namespace {

// Reads call arguments; references name scenario targets and resolve at once.
class LineContext final : public platform::ReadContext {
public:
    explicit LineContext(std::string where) : where_(std::move(where)) {}

protected:
    void deferRef(PendingRef ref) override {
        platform::GameObject* go = findTarget(ref.id);
        platform::Object* o = go ? ref.target.pick(*go) : nullptr;
        if (!o)
            errorAt(ref.pointer, "no " + ref.target.typeName + " at " + ref.id);
        else
            ref.assign(o);
    }
    bool assetExists(std::string_view, std::string_view) override { return true; }
    std::string fileName() const override { return where_; }

private:
    std::string where_;
};

std::string str(const Json& j, const char* key) {
    return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

bool nonEmptyString(const Json& j, const char* key) {
    return j.contains(key) && j[key].is_string() && !j[key].get<std::string>().empty();
}

} // namespace

// The actions a scenario line can take. A row's `valid` checks the line's shape when the file is
// read, so a malformed line stops the run before it starts; `perform` carries it out in its frame
// and reports what only the running game can tell (a missing target, an unknown operation).
struct ScenarioActions {
    struct Action {
        const char* name;
        const char* usage;
        const char* extraKey;    // a second key the line carries, or null
        const char* optionalKey; // a key the line may carry, or null
        bool (*valid)(const Json& line);
        void (*perform)(ScenarioPlayer& player, const Json& line, int lineNo);
    };
    static const Action table[];
};

const ScenarioActions::Action ScenarioActions::table[] = {
    {"axis", R"({"frame": N, "axis": name, "value": number} (held until changed))", "value",
     nullptr, [](const Json& j) { return j["axis"].is_string() && j["value"].is_number(); },
     [](ScenarioPlayer& p, const Json& j, int) {
         if (p.devices_.setAxis)
             p.devices_.setAxis(j["axis"].get<std::string>(), j["value"].get<float>());
     }},
    {"button",
     R"({"frame": N, "button": name} (pressed in that frame) or {"frame": N, "button": name, "held": true|false} (held until changed))",
     nullptr, "held",
     [](const Json& j) {
         return j["button"].is_string() && (!j.contains("held") || j["held"].is_boolean());
     },
     [](ScenarioPlayer& p, const Json& j, int) {
         const std::string name = j["button"].get<std::string>();
         if (!j.contains("held")) {
             if (p.devices_.pressButton) p.devices_.pressButton(name);
         } else if (p.devices_.holdButton) {
             p.devices_.holdButton(name, j["held"].get<bool>());
         }
     }},
    {"click",
     R"({"frame": N, "click": "Root/Child/Button"} or {"frame": N, "click": "Root/Child/Button", "before": true} (ahead of the frame's clocks))",
     nullptr, "before",
     [](const Json& j) {
         return j["click"].is_string() && (!j.contains("before") || j["before"].is_boolean());
     },
     [](ScenarioPlayer& p, const Json& j, int line) {
         if (p.devices_.click)
             p.devices_.click(j["click"].get<std::string>());
         else
             p.fail(line, "clicks need the UI kit");
     }},
    {"call", R"({"frame": N, "call": {"target": T, "type": Type, "method": M, "arg": A}})", nullptr,
     nullptr,
     [](const Json& j) {
         const Json& c = j["call"];
         return c.is_object() && nonEmptyString(c, "type") && nonEmptyString(c, "method") &&
                (!c.contains("target") || c["target"].is_string());
     },
     [](ScenarioPlayer& p, const Json& j, int line) { p.call(j["call"], line); }},
    {"probe",
     R"({"frame": N, "probe": {"target": T, "type": Type, "field": f}}, {"frame": N, "probe": {"setting": key}} or {"frame": N, "probe": "scenes"})",
     nullptr, nullptr,
     [](const Json& j) {
         const Json& q = j["probe"];
         if (q.is_string()) return q.get<std::string>() == "scenes";
         if (!q.is_object()) return false;
         if (q.contains("setting")) return q.size() == 1 && nonEmptyString(q, "setting");
         return nonEmptyString(q, "type") && nonEmptyString(q, "field") &&
                (!q.contains("target") || q["target"].is_string());
     },
     [](ScenarioPlayer& p, const Json& j, int line) { p.probe(j["probe"], line); }},
    {"load", R"({"frame": N, "load": "SceneName"})", nullptr, nullptr,
     [](const Json& j) { return j["load"].is_string() && !j["load"].get<std::string>().empty(); },
     [](ScenarioPlayer& p, const Json& j, int) {
         p.engine_.scenes().loadScene(j["load"].get<std::string>());
     }},
    {"quit", R"({"frame": N, "quit": true})", nullptr, nullptr,
     [](const Json& j) { return j["quit"].is_boolean() && j["quit"].get<bool>(); },
     [](ScenarioPlayer& p, const Json&, int) { p.engine_.quit(); }},
    {"comment", R"({"frame": N, "comment": text} (a note; nothing happens))", nullptr, nullptr,
     [](const Json& j) { return j["comment"].is_string(); },
     [](ScenarioPlayer&, const Json&, int) {}},
    {"focus", R"({"frame": N, "focus": true|false} (the window regains or loses focus))", nullptr,
     nullptr, [](const Json& j) { return j["focus"].is_boolean(); },
     [](ScenarioPlayer& p, const Json& j, int) {
         const bool focus = j["focus"].get<bool>();
         p.engine_.broadcastApplicationFocus(focus);
         p.engine_.broadcastApplicationPause(!focus);
     }},
    {"screen", R"({"frame": N, "screen": [width, height]} (pixels, from 1))", nullptr, nullptr,
     [](const Json& j) {
         const Json& s = j["screen"];
         return s.is_array() && s.size() == 2 && s[0].is_number() && s[1].is_number() &&
                s[0].get<double>() >= 1 && s[1].get<double>() >= 1;
     },
     [](ScenarioPlayer&, const Json& j, int) {
         platform::ui::setScreenSize(j["screen"][0].get<float>(), j["screen"][1].get<float>());
     }},
    // A recording's own lines (docs/replay.md): read by the replay, nothing to carry out here.
    {"recording", R"({"frame": 0, "recording": {"version": V, "seed": N, "scene": S, ...}})",
     nullptr, nullptr,
     [](const Json& j) {
         return j["frame"].get<int>() == 0 && j["recording"].is_object() &&
                nonEmptyString(j["recording"], "scene");
     },
     [](ScenarioPlayer&, const Json&, int) {}},
    {"steps", R"({"frame": N, "steps": [microseconds, ...]} (the time steps of frames N, N+1 ...))",
     nullptr, nullptr,
     [](const Json& j) {
         const Json& s = j["steps"];
         return s.is_array() && std::all_of(s.begin(), s.end(), [](const Json& v) {
                    return v.is_number_integer() && v.get<long long>() >= 0 &&
                           v.get<long long>() <= 10'000'000;
                });
     },
     [](ScenarioPlayer&, const Json&, int) {}},
    {"checkpoint", R"({"frame": N, "checkpoint": {"t": S, "digest": hex, ...}})", nullptr, nullptr,
     [](const Json& j) {
         const Json& c = j["checkpoint"];
         return c.is_object() && nonEmptyString(c, "digest") && c.contains("t") &&
                c["t"].is_number();
     },
     [](ScenarioPlayer&, const Json&, int) {}},
};

namespace {

using Action = ScenarioActions::Action;

const Action* actionOf(const Json& j) {
    const Action* found = nullptr;
    for (const Action& a : ScenarioActions::table)
        if (j.contains(a.name)) {
            if (found) return nullptr;
            found = &a;
        }
    return found;
}

std::string actionNames() {
    std::string names;
    for (const Action& a : ScenarioActions::table)
        names += (names.empty() ? "" : ", ") + std::string(a.name);
    return names;
}

} // namespace

std::optional<Scenario> readScenario(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot read the scenario";
        return std::nullopt;
    }
    Scenario s;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string where = file.string() + ":" + std::to_string(line) + ": ";
        Json j;
        try {
            j = Json::parse(text);
        } catch (const Json::parse_error& e) {
            if (s.recording && in.eof()) {
                s.cutLine = line; // the last line, without its line end: written when it stopped
                break;
            }
            error = where + "invalid JSON at column " + std::to_string(e.byte) + ": " + e.what();
            return std::nullopt;
        }
        if (!j.is_object() || !j.contains("frame") || !j["frame"].is_number_integer() ||
            j["frame"].get<int>() < 0) {
            error = where + "each line needs \"frame\": a frame number from 0";
            return std::nullopt;
        }
        const Action* action = actionOf(j);
        if (!action) {
            error = where + "each line needs \"frame\" and exactly one of " + actionNames();
            return std::nullopt;
        }
        const std::size_t keys = (action->extraKey ? 3 : 2) +
                                 (action->optionalKey && j.contains(action->optionalKey) ? 1 : 0);
        if (j.size() != keys || (action->extraKey && !j.contains(action->extraKey)) ||
            !action->valid(j)) {
            error = where + "a \"" + action->name + "\" line is " + action->usage;
            return std::nullopt;
        }
        if (j.contains("recording")) {
            if (!s.steps.empty()) {
                error = where + "a \"recording\" line must be the first line of the file";
                return std::nullopt;
            }
            s.recording = true;
        }
        const bool before = j.contains("focus") || j.contains("screen") ||
                            (j.contains("click") && j.value("before", false));
        ScenarioStep step{j["frame"].get<int>(), line, j, before};
        if (j.contains("quit")) s.quits = true;
        s.lastFrame = std::max(s.lastFrame, step.frame);
        s.steps.push_back(std::move(step));
    }
    std::stable_sort(
        s.steps.begin(), s.steps.end(),
        [](const ScenarioStep& a, const ScenarioStep& b) { return a.frame < b.frame; });
    return s;
}

ScenarioPlayer::ScenarioPlayer(platform::Engine& engine, Scenario scenario, ScenarioDevices devices,
                               std::FILE* out)
    : engine_(engine), scenario_(std::move(scenario)), devices_(std::move(devices)), out_(out) {
    system_ = engine_.addSystem(platform::FramePhase::Input, [this] { onFrame(); });
}

ScenarioPlayer::~ScenarioPlayer() {
    engine_.removeSystem(system_);
}

void ScenarioPlayer::onFrame() {
    const int frame = engine_.time().frameCount - 1;
    for (; next_ < scenario_.steps.size() && scenario_.steps[next_].frame <= frame; ++next_)
        if (!scenario_.steps[next_].before) perform(scenario_.steps[next_]);
}

void ScenarioPlayer::beforeFrame() {
    const int frame = engine_.time().frameCount;
    for (; nextBefore_ < scenario_.steps.size() && scenario_.steps[nextBefore_].frame <= frame;
         ++nextBefore_)
        if (scenario_.steps[nextBefore_].before) perform(scenario_.steps[nextBefore_]);
}

void ScenarioPlayer::fail(int line, const std::string& message) {
    ++failures_;
    platform::logError("scenario line " + std::to_string(line) + ": " + message);
}

void ScenarioPlayer::print(const std::string& text) {
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
}

void ScenarioPlayer::perform(const ScenarioStep& step) {
    if (const Action* action = actionOf(step.action))
        action->perform(*this, step.action, step.line);
}

void ScenarioPlayer::call(const Json& j, int line) {
    std::string error;
    platform::Object* target = resolve(str(j, "target"), str(j, "type"), error);
    if (!target) return fail(line, error);
    const platform::TypeInfo* type = platform::types::find(str(j, "type"));
    const platform::MethodInfo* method = type->findMethod(str(j, "method"));
    if (!method) return fail(line, type->name + " has no operation \"" + str(j, "method") + "\"");
    LineContext ctx("line " + std::to_string(line));
    platform::Value value;
    const Json* arg = j.contains("arg") ? &j["arg"] : nullptr;
    platform::ReadContext::Scope scope(ctx, "call");
    if (!platform::readArgument(*method, arg, value, ctx, [&value](platform::Object* o) {
            value.object = platform::Ref<platform::Object>(o);
        })) {
        for (const auto& e : ctx.errors())
            fail(line, e);
        return;
    }
    method->invoke(*target, value);
}

void ScenarioPlayer::probe(const Json& j, int line) {
    if (j.is_string() && j.get<std::string>() == "scenes") {
        std::string names;
        for (const auto& s : engine_.scenes().loaded())
            names += (names.empty() ? "" : ", ") + s->name();
        return print("[probe] scenes = " + names);
    }
    if (j.is_object() && j.contains("setting")) {
        const std::string key = str(j, "setting");
        return print("[probe] setting " + key + " = " +
                     std::to_string(engine_.settings().getInt(key)));
    }
    const std::string typeName = str(j, "type"), field = str(j, "field"), target = str(j, "target");
    const std::string label = (target.empty() ? "" : target + " ") + typeName + "." + field;
    const platform::TypeInfo* type = platform::types::find(typeName);
    if (!type) return fail(line, "unknown type \"" + typeName + "\"");
    if (target.empty())
        if (const auto* sf = type->findStaticField(field))
            return print("[probe] " + label + " = " + sf->print());
    std::string error;
    platform::Object* obj = resolve(target, typeName, error);
    if (!obj) return fail(line, error);
    std::string rest = field;
    while (true) {
        const auto dot = rest.find('.');
        const std::string name = rest.substr(0, dot);
        const platform::TypeInfo* t = platform::types::of(*obj);
        const auto* member = t ? t->findReadable(name) : nullptr;
        if (!member)
            return fail(line,
                        (t ? t->name : std::string("object")) + " has no field \"" + name + "\"");
        if (dot == std::string::npos)
            return print("[probe] " + label + " = " + member->print(*obj));
        platform::Object* next = member->deref ? member->deref(*obj) : nullptr;
        if (!next) return print("[probe] " + label + " = null");
        obj = next;
        rest = rest.substr(dot + 1);
    }
}

} // namespace app
