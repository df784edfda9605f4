#pragma once

#include "platform/core/FieldCodec.h"

namespace platform {

// A scene value that must lie in [0, 1] (an alpha, a fill amount); anything else in a scene file
// is reported where it is written instead of being clamped out of sight.
struct Fraction {
    float value = 1;
};

template <> struct FieldCodec<Fraction> {
    static void read(Fraction& out, const Json& j, ReadContext& ctx) {
        const std::size_t before = ctx.errorCount();
        const float v = codec::readFloat(j, ctx);
        if (ctx.errorCount() != before) return;
        if (!(v >= 0 && v <= 1)) return ctx.error("must be a number from 0 to 1");
        out.value = v;
    }
    static std::string print(Fraction f) { return formatFloat(f.value); }
};

} // namespace platform
