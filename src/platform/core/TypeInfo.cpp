/*
 * Keeps one table of type descriptions for the process and offers the name lookups and JSON
 * reading helpers built around it. add() hands out a description for the caller to fill, and
 * member lookups then walk from a type up its base chain. While an asset is read, nested Scope
 * objects maintain the path that error() prints. readRef() checks the shape of a reference and
 * passes it to deferRef(), whereas readAsset() checks its path at once.
 */
#include "platform/core/TypeInfo.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Format.h"

#include <map>

namespace platform {
namespace {

// Built on the first call, so registration works from static initialisers in whatever order they
// run. The transparent comparator lets find() take a string_view without making a string.
std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& table() {
    static std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> t;
    return t;
}

// JSON Pointer escaping: the key "a/b~c" becomes "a~1b~0c". Working character by character keeps
// the tilde of a new "~1" from being escaped again.
std::string escapePointerToken(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

} // namespace

// Compares addresses, not names, and counts a type as being itself.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

template <class V, class F>
static const V* findIn(const TypeInfo* t, F member, std::string_view name) {
    // The nearest type wins when a name recurs along the chain. The result points into that type's
    // vector, so adding members or registering the type again invalidates it.
    for (; t; t = t->base)
        for (const auto& m : t->*member)
            if (m.name == name) return &m;
    return nullptr;
}

const MemberInfo<Object>* TypeInfo::findField(std::string_view n) const {
    return findIn<MemberInfo<Object>>(this, &TypeInfo::fields, n);
}
const MemberInfo<Object>* TypeInfo::findReadable(std::string_view n) const {
    // Fields of the whole chain come before properties, so a base type's field hides a derived
    // type's property of the same name.
    if (const auto* f = findField(n)) return f;
    return findIn<MemberInfo<Object>>(this, &TypeInfo::properties, n);
}
const StaticFieldInfo* TypeInfo::findStaticField(std::string_view n) const {
    return findIn<StaticFieldInfo>(this, &TypeInfo::staticFields, n);
}
const MethodInfo* TypeInfo::findMethod(std::string_view n) const {
    return findIn<MethodInfo>(this, &TypeInfo::methods, n);
}

namespace types {

TypeInfo& add(std::string name) {
    auto& t = table();
    auto it = t.find(name);
    // The object is overwritten in place, so base pointers and other TypeInfo pointers to it stay
    // valid.
    if (it != t.end()) {
        // Registering again (a second engine in one process) starts the description afresh.
        *it->second = TypeInfo{};
        it->second->name = name;
        return *it->second;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    TypeInfo& ref = *info;
    t.emplace(std::move(name), std::move(info));
    return ref;
}

const TypeInfo* find(std::string_view name) {
    auto& t = table();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> all() {
    std::vector<const TypeInfo*> out;
    for (const auto& [n, info] : table())
        out.push_back(info.get());
    return out;
}

const TypeInfo* of(const Object& object) {
    if (auto* c = dynamic_cast<const Component*>(&object); c && c->type()) return c->type();
    const TypeInfo* best = nullptr;
    for (const auto& [n, info] : table()) {
        // Types registered without an isInstance test cannot be matched here.
        if (!info->isInstance || !info->isInstance(object)) continue;
        // The table runs in name order, not by depth, so a match gives way only to a type derived
        // from it. Of two unrelated matches, the first by name stays.
        if (!best || info->isA(*best)) best = info.get();
    }
    return best;
}

} // namespace types

void ReadContext::error(std::string message) {
    errors_.push_back(fileName() + ":" + pointer() + ": " + std::move(message));
}

// Segments "items" and index 3 give "/items/3"; at the root the result is empty.
std::string ReadContext::pointer() const {
    std::string p;
    for (const auto& seg : path_)
        p += "/" + (seg.isIndex ? std::to_string(seg.index) : escapePointerToken(seg.key));
    return p;
}

void ReadContext::readRef(const Json& j, RefTarget target, std::function<void(Object*)> assign) {
    // The order matters: indexing a const Json with a missing key is undefined, so contains() has
    // to come first.
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
        error("expected a reference { \"ref\": \"<id>\" } to " + target.typeName);
        return;
    }
    PendingRef r;
    // Saved as text now, because the scopes that make up the path are gone by the time a deferred
    // reference is resolved.
    r.pointer = pointer();
    r.id = j["ref"].get<std::string>();
    if (j.contains("type")) {
        if (!j["type"].is_string()) {
            Scope s(*this, "type");
            error("expected a type name");
            return;
        }
        r.explicitType = j["type"].get<std::string>();
    }
    if (j.contains("scene")) {
        if (!j["scene"].is_string()) {
            Scope s(*this, "scene");
            error("expected a scene name");
            return;
        }
        r.scene = j["scene"].get<std::string>();
    }
    // An unknown key is reported but does not stop the reference from being deferred, unlike a
    // wrongly typed "type" or "scene".
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "ref" && it.key() != "type" && it.key() != "scene") {
            Scope s(*this, it.key());
            error("unknown key in a reference");
        }
    r.target = std::move(target);
    r.assign = std::move(assign);
    deferRef(std::move(r));
}

std::string ReadContext::readAsset(const Json& j, std::string_view kind) {
    if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string()) {
        error("expected an asset { \"asset\": \"<path>\" }");
        return {};
    }
    std::string path = j["asset"].get<std::string>();
    // Refuses two dots anywhere, so a name like "a..b" fails too. An empty path passes on to
    // assetExists().
    if (path.find("..") != std::string::npos || (!path.empty() && path[0] == '/')) {
        error("asset path " + path + " must stay inside the assets folder");
        return {};
    }
    if (!assetExists(path, kind)) {
        error("no " + std::string(kind) + " at assets/" + path);
        return {};
    }
    return path;
}

std::string describeValue(const Value& v) {
    switch (v.kind) {
    case ArgKind::None:
        return "";
    case ArgKind::Bool:
        return v.b ? "true" : "false";
    case ArgKind::Int:
    // An enum value prints as its number, the index into the method's enumNames.
    case ArgKind::Enum:
        return std::to_string(v.i);
    case ArgKind::Float:
        return formatFloat(v.f);
    case ArgKind::String:
        return v.s;
    case ArgKind::Object:
        return v.object ? v.object->name() : "null";
    case ArgKind::Data:
        return v.data.has_value() ? "{...}" : "null";
    }
    return "";
}

std::string_view argKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return "no argument";
    case ArgKind::Bool:
        return "a boolean";
    case ArgKind::Int:
        return "an integer";
    case ArgKind::Float:
        return "a number";
    case ArgKind::String:
        return "a string";
    case ArgKind::Object:
        return "a reference";
    case ArgKind::Enum:
        return "an enum name";
    case ArgKind::Data:
        return "a structured value";
    }
    return "";
}

} // namespace platform
