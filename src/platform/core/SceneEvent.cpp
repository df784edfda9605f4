#include "platform/core/SceneEvent.h"

#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"

namespace platform {

void SceneEvent::Invoke() const {
    // Copies, so a callback may change the event it is called from.
    const auto calls = calls_;
    for (const auto& call : calls) {
        Object* target = call.target.get();
        if (!target || !call.method) continue;
        call.method->invoke(*target, call.argument);
    }
    const auto listeners = listeners_;
    for (const auto& l : listeners)
        l();
}

bool readArgument(const MethodInfo& method, const Json* arg, Value& out, ReadContext& ctx,
                  const std::function<void(Object*)>& assignObject) {
    out.kind = method.arg;
    if (method.arg == ArgKind::None) {
        if (arg && !arg->is_null()) {
            ReadContext::Scope s(ctx, "arg");
            ctx.error(method.name + " takes no argument");
            return false;
        }
        return true;
    }
    if (!arg) {
        ctx.error(method.name + " needs " + std::string(argKindName(method.arg)) +
                  " argument \"arg\"");
        return false;
    }
    ReadContext::Scope s(ctx, "arg");
    const std::size_t before = ctx.errorCount();
    switch (method.arg) {
    case ArgKind::Bool:
        FieldCodec<bool>::read(out.b, *arg, ctx);
        break;
    case ArgKind::Int:
        FieldCodec<int>::read(out.i, *arg, ctx);
        break;
    case ArgKind::Float:
        FieldCodec<float>::read(out.f, *arg, ctx);
        break;
    case ArgKind::String:
        FieldCodec<std::string>::read(out.s, *arg, ctx);
        break;
    case ArgKind::Enum: {
        if (!arg->is_string()) {
            codec::expect(ctx, *arg, "an enum name");
            break;
        }
        const auto name = arg->get<std::string>();
        bool found = false;
        for (std::size_t i = 0; i < method.enumNames.size(); ++i)
            if (method.enumNames[i] == name) {
                out.i = static_cast<int>(i);
                found = true;
            }
        if (!found) ctx.error("unknown value " + codec::quote(name) + " for " + method.name);
        break;
    }
    case ArgKind::Object:
        if (arg->is_null()) break;
        ctx.readRef(*arg, method.refTarget, assignObject);
        break;
    case ArgKind::Data:
        if (method.readData) method.readData(out, *arg, ctx);
        break;
    case ArgKind::None:
        break;
    }
    return ctx.errorCount() == before;
}

void readPersistentCall(PersistentCall& call, const Json& j, ReadContext& ctx) {
    if (!j.is_object()) return codec::expect(ctx, j, "a call { target, type, method, arg }");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "type" && it.key() != "method" &&
            it.key() != "arg") {
            ReadContext::Scope s(ctx, it.key());
            ctx.error("unknown key in a call");
        }
    auto text = [&](const char* key) -> std::string {
        ReadContext::Scope s(ctx, key);
        if (!j.contains(key)) {
            ctx.error(std::string("missing \"") + key + "\"");
            return {};
        }
        if (!j[key].is_string()) {
            codec::expect(ctx, j[key], "a string");
            return {};
        }
        return j[key].get<std::string>();
    };
    const std::string target = text("target");
    const std::string typeName = text("type");
    const std::string methodName = text("method");
    if (typeName.empty() || methodName.empty() || target.empty()) return;
    const TypeInfo* type = types::find(typeName);
    if (!type) {
        ReadContext::Scope s(ctx, "type");
        ctx.error("unknown type " + codec::quote(typeName));
        return;
    }
    const MethodInfo* method = type->findMethod(methodName);
    if (!method) {
        ReadContext::Scope s(ctx, "method");
        ctx.error(typeName + " has no operation " + codec::quote(methodName));
        return;
    }
    call.method = method;
    const Json* arg = j.contains("arg") ? &j["arg"] : nullptr;
    readArgument(*method, arg, call.argument, ctx,
                 [&call](Object* o) { call.argument.object = Ref<Object>(o); });
    ReadContext::RefTarget t;
    t.typeName = typeName;
    t.pick = [type](GameObject& go) -> Object* {
        if (type->name == "GameObject") return &go;
        return go.getComponent(*type);
    };
    t.accepts = [type](Object* o) { return type->isInstance && type->isInstance(*o); };
    ReadContext::Scope s(ctx, "target");
    ctx.readRef(Json{{"ref", target}}, std::move(t),
                [&call](Object* o) { call.target = Ref<Object>(o); });
}

void FieldCodec<SceneEvent>::read(SceneEvent& out, const Json& j, ReadContext& ctx) {
    if (!j.is_array()) return codec::expect(ctx, j, "an array of calls");
    out.calls().assign(j.size(), PersistentCall{});
    for (std::size_t i = 0; i < j.size(); ++i) {
        ReadContext::Scope s(ctx, i);
        readPersistentCall(out.calls()[i], j[i], ctx);
    }
}

void FieldCodec<SceneEvent>::remap(SceneEvent& e, const RemapFn& fn) {
    for (auto& c : e.calls()) {
        if (Object* o = fn(c.target.get())) c.target = Ref<Object>(o);
        if (Object* o = fn(c.argument.object.get())) c.argument.object = Ref<Object>(o);
    }
}

} // namespace platform
