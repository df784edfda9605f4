#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <any>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Json = nlohmann::json;
class Component;
class GameObject;

// Where asset data is read from: reports errors at the current JSON pointer and resolves
// references once every object of the file exists.
class ReadContext {
public:
    virtual ~ReadContext() = default;

    void error(std::string message);
    std::string pointer() const;
    // Keeps a path segment pushed while it lives. The text must outlive the scope (a key of the
    // document being read, or a literal); temporaries are refused.
    class Scope {
    public:
        Scope(ReadContext& ctx, std::string_view key) : ctx_(ctx) {
            ctx_.path_.push_back({key, 0, false});
        }
        Scope(ReadContext& ctx, const char* key) : Scope(ctx, std::string_view(key)) {}
        Scope(ReadContext& ctx, std::string&&) = delete;
        Scope(ReadContext& ctx, std::size_t index) : ctx_(ctx) {
            ctx_.path_.push_back({{}, index, true});
        }
        ~Scope() { ctx_.path_.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadContext& ctx_;
    };

    // What a reference must point at: picks the wanted part of the object with that id.
    struct RefTarget {
        std::string typeName;                     // for messages
        std::function<Object*(GameObject&)> pick; // the part of the field's type, if any
        std::function<bool(Object*)> accepts;     // whether an explicitly typed part fits
    };
    // Reads { "ref": id } or { "ref": id, "type": T }, optionally with "scene": name for an object
    // of another loaded scene; assign is called with the resolved object.
    void readRef(const Json& j, RefTarget target, std::function<void(Object*)> assign);
    // Reads { "asset": path } and checks that the asset exists.
    std::string readAsset(const Json& j, std::string_view kind);

    std::size_t errorCount() const { return errors_.size(); }
    const std::vector<std::string>& errors() const { return errors_; }

protected:
    struct PendingRef {
        std::string pointer;
        std::string id;
        std::string explicitType;
        std::string scene; // a reference into another loaded scene, by its name
        RefTarget target;
        std::function<void(Object*)> assign;
    };
    void errorAt(const std::string& pointer, std::string message) {
        errors_.push_back(fileName() + ":" + pointer + ": " + std::move(message));
    }
    virtual void deferRef(PendingRef ref) = 0;
    virtual bool assetExists(std::string_view path, std::string_view kind) = 0;
    virtual std::string fileName() const = 0;

    std::vector<std::string> errors_;

private:
    struct Segment {
        std::string_view key;
        std::size_t index;
        bool isIndex;
    };
    std::vector<Segment> path_;
};

using RemapFn = std::function<Object*(Object*)>;

// A serialisable member of some owner type, type-erased.
template <class Owner> struct MemberInfo {
    std::string name;
    std::function<void(Owner&, const Json&, ReadContext&)> read;
    std::function<std::string(const Owner&)> print;
    std::function<Object*(const Owner&)> deref;
    std::function<void(Owner&, const Owner&)> copy;
    std::function<void(Owner&, const RemapFn&)> remap;
};

// Data: a structured value (a vector, a reflected struct) read with its field codec.
enum class ArgKind { None, Bool, Int, Float, String, Object, Enum, Data };

struct Value {
    ArgKind kind = ArgKind::None;
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    Ref<Object> object;
    std::any data; // the structured value of a Data argument, of the operation's own type
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::vector<std::string> enumNames; // for Enum arguments, index = value
    ReadContext::RefTarget refTarget;   // for Object arguments
    // For Data arguments: reads the JSON into Value::data (errors at the current pointer).
    std::function<void(Value&, const Json&, ReadContext&)> readData;
    std::function<void(Object&, const Value&)> invoke;
};

struct StaticFieldInfo {
    std::string name;
    std::function<std::string()> print;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create; // empty for abstract types
    std::uint8_t frameHooks = 0;
    std::function<bool(const Object&)> isInstance;
    std::vector<MemberInfo<Object>> fields;
    std::vector<MemberInfo<Object>> properties; // read-only, for probes
    std::vector<StaticFieldInfo> staticFields;
    std::vector<MethodInfo> methods;

    bool isA(const TypeInfo& other) const;
    const MemberInfo<Object>* findField(std::string_view name) const;
    const MemberInfo<Object>* findReadable(std::string_view name) const; // field or property
    const StaticFieldInfo* findStaticField(std::string_view name) const;
    const MethodInfo* findMethod(std::string_view name) const;
};

namespace types {
TypeInfo& add(std::string name);
const TypeInfo* find(std::string_view name);
std::vector<const TypeInfo*> all();
// The registered type of an object (the most derived registered one), or null.
const TypeInfo* of(const Object& object);
} // namespace types

std::string describeValue(const Value& v);
std::string_view argKindName(ArgKind kind);

} // namespace platform
