#include "platform/physics/LayerMask.h"

#include "platform/core/Engine.h"
#include "platform/physics/World.h"

namespace platform {

int LayerMask::nameToLayer(std::string_view name) {
    return engine().service<physics::World>().layers().nameToLayer(name);
}

std::string LayerMask::layerToName(int layer) {
    return engine().service<physics::World>().layers().layerToName(layer);
}

LayerMask LayerMask::getMask(std::initializer_list<std::string_view> names) {
    unsigned bits = 0;
    for (std::string_view name : names)
        if (const int layer = nameToLayer(name); layer >= 0) bits |= 1u << layer;
    return LayerMask(static_cast<int>(bits));
}

void FieldCodec<LayerMask>::read(LayerMask& out, const Json& j, ReadContext& ctx) {
    if (j.is_number_integer()) {
        const auto v = j.get<long long>();
        if (v < -2147483648LL || v > 4294967295LL)
            return ctx.error("layer mask " + std::to_string(v) + " does not fit in 32 bits");
        out = LayerMask(static_cast<int>(static_cast<std::uint32_t>(v)));
        return;
    }
    if (!j.is_array())
        return codec::expect(ctx, j, "a layer mask (a number or an array of layer names)");
    unsigned bits = 0;
    for (std::size_t i = 0; i < j.size(); ++i) {
        ReadContext::Scope scope(ctx, i);
        if (!j[i].is_string()) {
            codec::expect(ctx, j[i], "a layer name");
            continue;
        }
        const auto name = j[i].get<std::string>();
        const int layer = LayerMask::nameToLayer(name);
        if (layer < 0)
            ctx.error("unknown layer " + codec::quote(name) + " (name it in layers.json)");
        else
            bits |= 1u << layer;
    }
    out = LayerMask(static_cast<int>(bits));
}

} // namespace platform
