/*
 * Builds the runtime description of a type, through which fields can be printed and methods called
 * by name. registerType() creates the TypeInfo, links it to its base and returns a TypeBuilder,
 * whose chained calls append members wrapped in lambdas that hide the concrete type. For a method
 * with a parameter, describeArg() records at registration what kind of value it takes, and
 * convertArg() turns the stored Value into that parameter at each call. These two must agree on
 * how a type is classified.
 */
#pragma once

#include "platform/core/FieldCodec.h"
#include "platform/core/SceneEvent.h"

#include <any>
#include <string>
#include <type_traits>

namespace platform {

namespace detail {

// Strips const and references, so a parameter of const std::string& is treated like std::string.
template <class A> using Bare = std::remove_cvref_t<A>;

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};

template <class A> constexpr ArgKind argKindOf() {
    using B = Bare<A>;
    // Bool is tested before the integral types because it is one of them and would otherwise be
    // classed as Int.
    if constexpr (std::is_same_v<B, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_integral_v<B>)
        return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<B>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<B, std::string> || std::is_same_v<B, std::string_view>)
        return ArgKind::String;
    else if constexpr (DescribedEnum<B>)
        return ArgKind::Enum;
    else if constexpr (std::is_pointer_v<B> || IsRef<B>::value)
        return ArgKind::Object;
    else
        return ArgKind::Data; // any other field type: a vector, a reflected struct ...
}

// Left undefined, so using it on anything but a pointer or a Ref fails to compile.
template <class P> struct RefPointee;
template <class T> struct RefPointee<T*> { using type = T; };
template <class T> struct RefPointee<Ref<T>> { using type = T; };

// The parentheses around v.s make the result a reference into the Value instead of a copy, and a
// string_view points there too, so the Value has to outlive the call. An object of the wrong class
// arrives as null through the dynamic_cast.
template <class A> decltype(auto) convertArg(const Value& v) {
    using B = Bare<A>;
    if constexpr (std::is_same_v<B, bool>)
        return v.b;
    else if constexpr (std::is_integral_v<B>)
        return static_cast<B>(v.i);
    else if constexpr (std::is_floating_point_v<B>)
        return static_cast<B>(v.f);
    else if constexpr (std::is_same_v<B, std::string>)
        return (v.s);
    else if constexpr (std::is_same_v<B, std::string_view>)
        return std::string_view(v.s);
    else if constexpr (DescribedEnum<B>)
        return static_cast<B>(v.i);
    else if constexpr (std::is_pointer_v<B>)
        return dynamic_cast<B>(v.object.get());
    else if constexpr (IsRef<B>::value)
        return B(dynamic_cast<typename RefPointee<B>::type*>(v.object.get()));
    else if (const B* data = std::any_cast<B>(&v.data))
        return B(*data);
    else
        return B{}; // a call made by code without a value gets the type's default
}

template <class A> void describeArg(MethodInfo& m) {
    using B = Bare<A>;
    m.arg = argKindOf<A>();
    if constexpr (DescribedEnum<B>) {
        for (const auto& e : describe(B{})) {
            const auto idx = static_cast<std::size_t>(e.value);
            // Names are indexed by enum value, so values must not be negative: an enum with values
            // 0 and 3 gets four slots, with 1 and 2 left empty.
            if (m.enumNames.size() <= idx) m.enumNames.resize(idx + 1);
            m.enumNames[idx] = std::string(e.name);
        }
    } else if constexpr (argKindOf<A>() == ArgKind::Object) {
        using T = typename RefPointee<B>::type;
        m.refTarget = refTargetFor<T>(refTypeName<T>());
    } else if constexpr (argKindOf<A>() == ArgKind::Data) {
        m.readData = [](Value& v, const Json& j, ReadContext& ctx) {
            B value{};
            FieldCodec<B>::read(value, j, ctx);
            // Stored as exactly B, the type convertArg() asks any_cast for; with another type the
            // cast would fail and the method would get a default value.
            v.data = std::move(value);
        };
    }
}

} // namespace detail

// Registers a type once, explicitly, from its module's register function:
//   registerType<Fading, Component>("Fading").field("Speed", &Fading::Speed).method("fadeIn", ...)
template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M> TypeBuilder& field(std::string name, M T::*member) {
        info_.fields.push_back(makeMember<Object, T, M>(std::move(name), member));
        return *this;
    }
    // A read-only value shown by probes: getter(const T&) returns any printable field type.
    template <class G> TypeBuilder& property(std::string name, G getter) {
        using R = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
        MemberInfo<Object> m;
        m.name = std::move(name);
        // The cast to T is unchecked, so the caller must pass an instance of T.
        m.print = [getter](const Object& o) {
            return FieldCodec<R>::print(getter(static_cast<const T&>(o)));
        };
        // Types whose codec can't lead to an object get a function returning null, so deref is set
        // for each property.
        if constexpr (requires(const R& r) { FieldCodec<R>::deref(r); })
            m.deref = [getter](const Object& o) -> Object* {
                return FieldCodec<R>::deref(getter(static_cast<const T&>(o)));
            };
        else
            m.deref = [](const Object&) -> Object* { return nullptr; };
        info_.properties.push_back(std::move(m));
        return *this;
    }
    template <class M> TypeBuilder& staticField(std::string name, M* variable) {
        // Keeps the variable's address and reads it at each print, so the variable must outlive
        // the registration.
        info_.staticFields.push_back(
            {std::move(name), [variable] { return FieldCodec<M>::print(*variable); }});
        return *this;
    }
    // C is deduced apart from T because a pointer to an inherited method names the class that
    // declares it, not T.
    template <class R, class C>
    requires std::is_base_of_v<C, T> TypeBuilder& method(std::string name, R (C::*fn)()) {
        MethodInfo m;
        m.name = std::move(name);
        // The method's return value is dropped.
        m.invoke = [fn](Object& o, const Value&) { (static_cast<T&>(o).*fn)(); };
        info_.methods.push_back(std::move(m));
        return *this;
    }
    template <class R, class C, class A>
    requires std::is_base_of_v<C, T> TypeBuilder& method(std::string name, R (C::*fn)(A)) {
        MethodInfo m;
        m.name = std::move(name);
        detail::describeArg<A>(m);
        m.invoke = [fn](Object& o, const Value& v) {
            (static_cast<T&>(o).*fn)(detail::convertArg<A>(v));
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }
    // A static operation reachable by scene events on any instance of the type.
    template <class R> TypeBuilder& staticMethod(std::string name, R (*fn)()) {
        MethodInfo m;
        m.name = std::move(name);
        // The instance is ignored; it is there so static and member operations share one call
        // signature.
        m.invoke = [fn](Object&, const Value&) { fn(); };
        info_.methods.push_back(std::move(m));
        return *this;
    }
    template <class R, class A> TypeBuilder& staticMethod(std::string name, R (*fn)(A)) {
        MethodInfo m;
        m.name = std::move(name);
        detail::describeArg<A>(m);
        m.invoke = [fn](Object&, const Value& v) { fn(detail::convertArg<A>(v)); };
        info_.methods.push_back(std::move(m));
        return *this;
    }

    TypeInfo& info() { return info_; }

private:
    // A reference, not a copy: the chained calls fill in the registered TypeInfo itself.
    TypeInfo& info_;
};

// Base is the registered base type whose fields and operations T inherits (void for none). It
// must be T's nearest registered base class: component lookups trust the registered chain.
template <class T, class Base = void> TypeBuilder<T> registerType(std::string name) {
    static_assert(std::is_void_v<Base> || std::is_base_of_v<Base, T>,
                  "the registered base must be a base class of the type");
    TypeInfo& info = types::add(std::move(name));
    // The slot is read now, not on later lookups, so Base has to be registered before T.
    if constexpr (!std::is_void_v<Base>) info.base = typeInfoSlot<Base>;
    // Abstract types, types without a default constructor and non-components are still described,
    // but get no create function or frame hooks here.
    if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                  std::is_default_constructible_v<T>) {
        info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        info.frameHooks = frameHooksOf<T>();
    }
    // The dynamic_cast also accepts objects of classes derived from T.
    info.isInstance = [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
    typeInfoSlot<T> = &info;
    return TypeBuilder<T>(info);
}

} // namespace platform
