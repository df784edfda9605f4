#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/math/Color.h"
#include "platform/math/Format.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

// How a field type is read from asset JSON, printed for probes and fixed up in clones.
// Unsupported field types fail to compile.
template <class T, class = void> struct FieldCodec;

template <class E> struct EnumName {
    std::string_view name;
    E value;
};

// An enum is serialisable when a constexpr `describe(E)` returning EnumName entries is found
// next to it by argument-dependent lookup.
template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires(E e) {
    describe(e);
};

template <class E> std::optional<E> enumFromName(std::string_view name) {
    for (const auto& entry : describe(E{}))
        if (entry.name == name) return entry.value;
    return std::nullopt;
}
template <class E> std::string_view enumName(E value) {
    for (const auto& entry : describe(E{}))
        if (entry.value == value) return entry.name;
    return {};
}

// A plain struct is serialisable when `reflect(StructFields<S>&)` is found by ADL.
template <class S> class StructFields {
public:
    template <class M> StructFields& field(std::string name, M S::*member);
    const std::vector<MemberInfo<S>>& members() const { return members_; }

private:
    std::vector<MemberInfo<S>> members_;
};

template <class S>
concept ReflectedStruct = std::is_class_v<S> && requires(StructFields<S>& f) {
    reflect(f);
};

template <class S> const StructFields<S>& structFields() {
    static const StructFields<S> fields = [] {
        StructFields<S> f;
        reflect(f);
        return f;
    }();
    return fields;
}

namespace codec {
std::string typeNameOf(const Json& j);
void expect(ReadContext& ctx, const Json& j, std::string_view what);
float readFloat(const Json& j, ReadContext& ctx);
std::string quote(std::string_view s);
} // namespace codec

template <> struct FieldCodec<bool> {
    static void read(bool& out, const Json& j, ReadContext& ctx) {
        if (j.is_boolean())
            out = j.get<bool>();
        else
            codec::expect(ctx, j, "a boolean");
    }
    static std::string print(bool v) { return v ? "true" : "false"; }
};

template <class I>
requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) struct FieldCodec<I> {
    static void read(I& out, const Json& j, ReadContext& ctx) {
        if (j.is_number_integer()) {
            const auto v = j.get<long long>();
            if (v >= static_cast<long long>(std::numeric_limits<I>::min()) &&
                (v < 0 || static_cast<unsigned long long>(v) <=
                              static_cast<unsigned long long>(std::numeric_limits<I>::max())))
                out = static_cast<I>(v);
            else
                ctx.error("integer " + std::to_string(v) + " is out of range");
        } else if (j.is_number_unsigned()) {
            ctx.error("integer is out of range");
        } else {
            codec::expect(ctx, j, "an integer");
        }
    }
    static std::string print(I v) { return std::to_string(v); }
};

template <> struct FieldCodec<float> {
    static void read(float& out, const Json& j, ReadContext& ctx) {
        out = codec::readFloat(j, ctx);
    }
    static std::string print(float v) { return formatFloat(v); }
};

template <> struct FieldCodec<std::string> {
    static void read(std::string& out, const Json& j, ReadContext& ctx) {
        if (j.is_string())
            out = j.get<std::string>();
        else
            codec::expect(ctx, j, "a string");
    }
    static std::string print(const std::string& v) { return v; }
};

template <std::size_t N, class V>
void readFloats(V& out, const Json& j, ReadContext& ctx, std::string_view what) {
    if (!j.is_array() || j.size() != N) return codec::expect(ctx, j, what);
    std::array<float, N> a{};
    for (std::size_t i = 0; i < N; ++i) {
        ReadContext::Scope s(ctx, i);
        a[i] = codec::readFloat(j[i], ctx);
    }
    out = std::apply([](auto... f) { return V{f...}; }, a);
}

template <> struct FieldCodec<Vector2> {
    static void read(Vector2& out, const Json& j, ReadContext& ctx) {
        readFloats<2>(out, j, ctx, "an array of 2 numbers");
    }
    static std::string print(Vector2 v) { return toString(v); }
};
template <> struct FieldCodec<Vector3> {
    static void read(Vector3& out, const Json& j, ReadContext& ctx) {
        readFloats<3>(out, j, ctx, "an array of 3 numbers");
    }
    static std::string print(Vector3 v) { return toString(v); }
};
// Rotations are written as Euler degrees, as in the editor.
template <> struct FieldCodec<Quaternion> {
    static void read(Quaternion& out, const Json& j, ReadContext& ctx) {
        Vector3 e;
        readFloats<3>(e, j, ctx, "an array of 3 Euler angles in degrees");
        out = Quaternion::euler(e);
    }
    static std::string print(Quaternion q) { return toString(q.eulerAngles()); }
};
template <> struct FieldCodec<Color> {
    static void read(Color& out, const Json& j, ReadContext& ctx) {
        if (j.is_array() && j.size() == 3) {
            Vector3 rgb;
            readFloats<3>(rgb, j, ctx, "an array of 3 or 4 numbers");
            out = Color{rgb.x, rgb.y, rgb.z, 1};
        } else {
            readFloats<4>(out, j, ctx, "an array of 3 or 4 numbers");
        }
    }
    static std::string print(Color c) { return toString(c); }
};

template <DescribedEnum E> struct FieldCodec<E> {
    static void read(E& out, const Json& j, ReadContext& ctx) {
        if (!j.is_string()) return codec::expect(ctx, j, "an enum name");
        if (auto v = enumFromName<E>(j.get<std::string>())) {
            out = *v;
            return;
        }
        std::string names;
        for (const auto& e : describe(E{}))
            names += (names.empty() ? "" : ", ") + std::string(e.name);
        ctx.error("unknown value " + codec::quote(j.get<std::string>()) + " (one of: " + names +
                  ")");
    }
    static std::string print(E v) { return std::string(enumName(v)); }
};

template <class T> ReadContext::RefTarget refTargetFor(std::string typeName) {
    ReadContext::RefTarget t;
    t.typeName = std::move(typeName);
    t.pick = [](GameObject& go) -> Object* {
        if constexpr (std::is_same_v<T, GameObject>)
            return &go;
        else if constexpr (std::is_same_v<T, Transform>)
            return &go.transform();
        else if constexpr (std::is_same_v<T, Object>)
            return &go;
        else
            return go.getComponent<T>();
    };
    t.accepts = [](Object* o) { return dynamic_cast<T*>(o) != nullptr; };
    return t;
}

template <class T> std::string refTypeName() {
    if constexpr (std::is_same_v<T, GameObject>)
        return "GameObject";
    else if constexpr (std::is_same_v<T, Transform>)
        return "Transform";
    else if (const TypeInfo* info = typeInfoSlot<T>)
        return info->name;
    else
        return "component";
}

std::string printObjectRef(const Object* o);

template <class T> struct FieldCodec<Ref<T>> {
    static void read(Ref<T>& out, const Json& j, ReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        ctx.readRef(j, refTargetFor<T>(refTypeName<T>()),
                    [&out](Object* o) { out = Ref<T>(dynamic_cast<T*>(o)); });
    }
    static std::string print(const Ref<T>& r) { return printObjectRef(r.get()); }
    static Object* deref(const Ref<T>& r) { return r.get(); }
    static void remap(Ref<T>& r, const RemapFn& fn) {
        if (Object* o = fn(r.get())) r = Ref<T>(dynamic_cast<T*>(o));
    }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static void read(std::vector<T>& out, const Json& j, ReadContext& ctx) {
        if (!j.is_array()) return codec::expect(ctx, j, "an array");
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            ReadContext::Scope s(ctx, i);
            FieldCodec<T>::read(out[i], j[i], ctx);
        }
    }
    static std::string print(const std::vector<T>& v) {
        std::string s = "[";
        for (std::size_t i = 0; i < v.size(); ++i)
            s += (i ? ", " : "") + FieldCodec<T>::print(v[i]);
        return s + "]";
    }
    static void remap(std::vector<T>& v, const RemapFn& fn) {
        if constexpr (requires(T & t) { FieldCodec<T>::remap(t, fn); })
            for (auto& e : v)
                FieldCodec<T>::remap(e, fn);
    }
};

template <ReflectedStruct S> struct FieldCodec<S> {
    static void read(S& out, const Json& j, ReadContext& ctx) {
        if (!j.is_object()) return codec::expect(ctx, j, "an object");
        const auto& members = structFields<S>().members();
        for (auto it = j.begin(); it != j.end(); ++it) {
            ReadContext::Scope s(ctx, it.key());
            bool found = false;
            for (const auto& m : members)
                if (m.name == it.key()) {
                    m.read(out, it.value(), ctx);
                    found = true;
                }
            if (!found) ctx.error("unknown field " + codec::quote(it.key()));
        }
    }
    static std::string print(const S& v) {
        std::string s = "{";
        bool first = true;
        for (const auto& m : structFields<S>().members()) {
            s += (first ? "" : ", ") + m.name + ": " + m.print(v);
            first = false;
        }
        return s + "}";
    }
    static void remap(S& v, const RemapFn& fn) {
        for (const auto& m : structFields<S>().members())
            if (m.remap) m.remap(v, fn);
    }
};

// Builds the type-erased accessors of a member M of Owner, seen through Base (Object or Owner).
template <class Base, class Owner, class M>
MemberInfo<Base> makeMember(std::string name, M Owner::*member) {
    using C = FieldCodec<M>;
    MemberInfo<Base> info;
    info.name = std::move(name);
    info.read = [member](Base& b, const Json& j, ReadContext& ctx) {
        C::read(static_cast<Owner&>(b).*member, j, ctx);
    };
    info.print = [member](const Base& b) { return C::print(static_cast<const Owner&>(b).*member); };
    if constexpr (requires(const M& m) { C::deref(m); })
        info.deref = [member](const Base& b) {
            return C::deref(static_cast<const Owner&>(b).*member);
        };
    else
        info.deref = [](const Base&) -> Object* { return nullptr; };
    info.copy = [member](Base& dst, const Base& src) {
        static_cast<Owner&>(dst).*member = static_cast<const Owner&>(src).*member;
    };
    if constexpr (requires(M & m, const RemapFn& fn) { C::remap(m, fn); })
        info.remap = [member](Base& b, const RemapFn& fn) {
            C::remap(static_cast<Owner&>(b).*member, fn);
        };
    return info;
}

template <class S>
template <class M>
StructFields<S>& StructFields<S>::field(std::string name, M S::*member) {
    members_.push_back(makeMember<S, S, M>(std::move(name), member));
    return *this;
}

// A path to an asset under the assets folder, written { "asset": "sounds/click.json" }.
struct AssetPath {
    std::string path;
    bool empty() const { return path.empty(); }
    friend bool operator==(const AssetPath&, const AssetPath&) = default;
};
template <> struct FieldCodec<AssetPath> {
    static void read(AssetPath& out, const Json& j, ReadContext& ctx) {
        if (j.is_null())
            out.path.clear();
        else
            out.path = ctx.readAsset(j, "asset");
    }
    static std::string print(const AssetPath& a) { return a.path; }
};

} // namespace platform
