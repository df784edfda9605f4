#pragma once

#include "platform/core/FieldCodec.h"
#include "platform/math/AnimationCurve.h"

#include <string>
#include <vector>

namespace platform {

// A key in scene data: { "time": 0, "value": 0, "inTangent": 0, "outTangent": 0 }.
inline void reflect(StructFields<Keyframe>& f) {
    f.field("time", &Keyframe::time)
        .field("value", &Keyframe::value)
        .field("inTangent", &Keyframe::inTangent)
        .field("outTangent", &Keyframe::outTangent);
}

// A curve in scene data is the array of its keys. Keys may be written in any order; they are
// sorted on reading, since evaluation walks them by time.
template <> struct FieldCodec<AnimationCurve> {
    static void read(AnimationCurve& out, const Json& j, ReadContext& ctx) {
        const std::size_t errors = ctx.errorCount();
        std::vector<Keyframe> keys;
        FieldCodec<std::vector<Keyframe>>::read(keys, j, ctx);
        if (ctx.errorCount() != errors) return;
        AnimationCurve curve;
        for (const Keyframe& k : keys)
            curve.addKey(k);
        out = std::move(curve);
    }
    static std::string print(const AnimationCurve& c) {
        return std::to_string(c.keys.size()) + " keys";
    }
};

} // namespace platform
