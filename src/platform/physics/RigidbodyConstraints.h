#pragma once

#include "platform/core/FieldCodec.h"

#include <string>

namespace platform {

// Per-axis freezes of a body's motion, in world axes, as bit flags with the engine's values.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<int>(a) &
                                             static_cast<int>(RigidbodyConstraints::FreezeAll));
}
constexpr RigidbodyConstraints& operator|=(RigidbodyConstraints& a, RigidbodyConstraints b) {
    return a = a | b;
}
constexpr RigidbodyConstraints& operator&=(RigidbodyConstraints& a, RigidbodyConstraints b) {
    return a = a & b;
}
// True when every flag of `flags` is set in `c`.
constexpr bool hasAll(RigidbodyConstraints c, RigidbodyConstraints flags) {
    return (c & flags) == flags;
}

// Written as one name ("FreezeRotation") or an array of names that are combined.
template <> struct FieldCodec<RigidbodyConstraints> {
    static void read(RigidbodyConstraints& out, const Json& j, ReadContext& ctx);
    static std::string print(RigidbodyConstraints c);
};

} // namespace platform
