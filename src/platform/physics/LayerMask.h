#pragma once

#include "platform/core/FieldCodec.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// A set of the 32 layers, bit n standing for layer n; converts to and from its bits as an int.
struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}
    constexpr operator int() const { return value; }

    constexpr bool contains(int layer) const {
        return layer >= 0 && layer < 32 && ((static_cast<unsigned>(value) >> layer) & 1u) != 0;
    }

    // The layer of that name (built in, or named in assets/layers.json), or -1.
    static int nameToLayer(std::string_view name);
    // The name of a layer; empty for a layer without one.
    static std::string layerToName(int layer);
    // The mask of the named layers; names that are no layer add nothing.
    static LayerMask getMask(std::initializer_list<std::string_view> names);
};

// Written as a number (the bits, -1 for every layer) or as an array of layer names.
template <> struct FieldCodec<LayerMask> {
    static void read(LayerMask& out, const Json& j, ReadContext& ctx);
    static std::string print(LayerMask m) { return std::to_string(m.value); }
};

} // namespace platform
