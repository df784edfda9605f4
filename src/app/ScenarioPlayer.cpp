#include "app/ScenarioPlayer.h"

#include "app/Targets.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneManager.h"

#include <algorithm>
#include <fstream>

namespace app {

using platform::Json;

namespace {

const char* const kActions[] = {"axis", "button", "click", "call", "probe", "load", "quit"};

// Reads call arguments; references name scenario targets and resolve at once.
class LineContext final : public platform::ReadContext {
public:
    explicit LineContext(std::string where) : where_(std::move(where)) {}

protected:
    void deferRef(PendingRef ref) override {
        platform::GameObject* go = findTarget(ref.id);
        platform::Object* o = go ? ref.target.pick(*go) : nullptr;
        if (!o) errorAt(ref.pointer, "no " + ref.target.typeName + " at " + ref.id);
        else ref.assign(o);
    }
    bool assetExists(std::string_view, std::string_view) override { return true; }
    std::string fileName() const override { return where_; }

private:
    std::string where_;
};

std::string str(const Json& j, const char* key) {
    return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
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
            error = where + "invalid JSON at column " + std::to_string(e.byte) + ": " + e.what();
            return std::nullopt;
        }
        if (!j.is_object() || !j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<int>() < 0) {
            error = where + "each line needs \"frame\": a frame number from 0";
            return std::nullopt;
        }
        int actions = 0;
        for (const char* a : kActions) actions += j.contains(a) ? 1 : 0;
        const std::size_t keys = j.contains("axis") ? 3 : 2; // an axis line also has "value"
        if (actions != 1 || j.size() != keys) {
            error = where + "each line needs \"frame\" and exactly one of axis, button, click, call, probe, load, quit";
            return std::nullopt;
        }
        ScenarioStep step{j["frame"].get<int>(), line, j};
        if (j.contains("quit")) s.quits = true;
        s.lastFrame = std::max(s.lastFrame, step.frame);
        s.steps.push_back(std::move(step));
    }
    std::stable_sort(s.steps.begin(), s.steps.end(),
                     [](const ScenarioStep& a, const ScenarioStep& b) { return a.frame < b.frame; });
    return s;
}

ScenarioPlayer::ScenarioPlayer(platform::Engine& engine, Scenario scenario, ScenarioDevices devices,
                               std::FILE* out)
    : engine_(engine), scenario_(std::move(scenario)), devices_(std::move(devices)), out_(out) {
    system_ = engine_.addSystem(platform::FramePhase::Input, [this] { onFrame(); });
}

ScenarioPlayer::~ScenarioPlayer() { engine_.removeSystem(system_); }

void ScenarioPlayer::onFrame() {
    const int frame = engine_.time().frameCount - 1;
    while (next_ < scenario_.steps.size() && scenario_.steps[next_].frame <= frame) {
        perform(scenario_.steps[next_]);
        ++next_;
    }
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
    const Json& j = step.action;
    if (j.contains("axis")) {
        if (!j["axis"].is_string() || !j.contains("value") || !j["value"].is_number())
            return fail(step.line, "an axis line is {\"axis\": name, \"value\": number}");
        if (devices_.setAxis) devices_.setAxis(j["axis"].get<std::string>(), j["value"].get<float>());
    } else if (j.contains("button")) {
        if (!j["button"].is_string()) return fail(step.line, "\"button\" takes a button name");
        if (devices_.pressButton) devices_.pressButton(j["button"].get<std::string>());
    } else if (j.contains("click")) {
        if (!j["click"].is_string()) return fail(step.line, "\"click\" takes an object path");
        if (devices_.click) devices_.click(j["click"].get<std::string>());
        else fail(step.line, "clicks need the UI kit");
    } else if (j.contains("call")) {
        call(j["call"], step.line);
    } else if (j.contains("probe")) {
        probe(j["probe"], step.line);
    } else if (j.contains("load")) {
        if (!j["load"].is_string()) return fail(step.line, "\"load\" takes a scene name");
        engine_.scenes().loadScene(j["load"].get<std::string>());
    } else if (j.contains("quit")) {
        engine_.quit();
    }
}

void ScenarioPlayer::call(const Json& j, int line) {
    if (!j.is_object() || str(j, "type").empty() || str(j, "method").empty())
        return fail(line, "a call is {\"target\": T, \"type\": Type, \"method\": M, \"arg\": A}");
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
    if (!platform::readArgument(*method, arg, value, ctx,
                                [&value](platform::Object* o) { value.object = platform::Ref<platform::Object>(o); })) {
        for (const auto& e : ctx.errors()) fail(line, e);
        return;
    }
    method->invoke(*target, value);
}

void ScenarioPlayer::probe(const Json& j, int line) {
    if (j.is_string() && j.get<std::string>() == "scenes") {
        std::string names;
        for (const auto& s : engine_.scenes().loaded()) names += (names.empty() ? "" : ", ") + s->name();
        return print("[probe] scenes = " + names);
    }
    if (j.is_object() && j.contains("setting")) {
        const std::string key = str(j, "setting");
        return print("[probe] setting " + key + " = " + std::to_string(engine_.settings().getInt(key)));
    }
    const std::string typeName = str(j, "type"), field = str(j, "field"), target = str(j, "target");
    if (!j.is_object() || typeName.empty() || field.empty())
        return fail(line, "a probe is {\"target\": T, \"type\": Type, \"field\": f}, {\"setting\": key} or \"scenes\"");
    const std::string label = (target.empty() ? "" : target + " ") + typeName + "." + field;
    const platform::TypeInfo* type = platform::types::find(typeName);
    if (!type) return fail(line, "unknown type \"" + typeName + "\"");
    if (target.empty())
        if (const auto* sf = type->findStaticField(field)) return print("[probe] " + label + " = " + sf->print());
    std::string error;
    platform::Object* obj = resolve(target, typeName, error);
    if (!obj) return fail(line, error);
    std::string rest = field;
    while (true) {
        const auto dot = rest.find('.');
        const std::string name = rest.substr(0, dot);
        const platform::TypeInfo* t = platform::types::of(*obj);
        const auto* member = t ? t->findReadable(name) : nullptr;
        if (!member) return fail(line, (t ? t->name : std::string("object")) + " has no field \"" + name + "\"");
        if (dot == std::string::npos) return print("[probe] " + label + " = " + member->print(*obj));
        platform::Object* next = member->deref ? member->deref(*obj) : nullptr;
        if (!next) return print("[probe] " + label + " = null");
        obj = next;
        rest = rest.substr(dot + 1);
    }
}

} // namespace app
