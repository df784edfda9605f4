#pragma once

// A colour gradient over [0, 1] (line strips, particles); any code may include it.

#include "platform/core/FieldCodec.h"
#include "platform/math/Color.h"

#include <vector>

namespace platform {

struct GradientColorKey {
    Color color{1, 1, 1, 1}; // alpha ignored: the alpha keys give it
    float time = 0;          // 0 to 1
};
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0; // 0 to 1
};

enum class GradientMode { Blend, Fixed };
constexpr auto describe(GradientMode) {
    using E = EnumName<GradientMode>;
    return std::array{E{"Blend", GradientMode::Blend}, E{"Fixed", GradientMode::Fixed}};
}

// Colour and alpha are keyed separately. Blend interpolates between neighbouring keys; Fixed
// takes the first key at or after t. Before the first key and after the last, the end key holds.
// Without keys the channel is white (colour) or 1 (alpha).
struct Gradient {
    std::vector<GradientColorKey> colorKeys; // sorted by time (setKeys and scene data sort them)
    std::vector<GradientAlphaKey> alphaKeys; // sorted by time
    GradientMode mode = GradientMode::Blend;

    // Sorts the keys by time (stable, so equal times keep their order).
    void setKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    // t is clamped to [0, 1]. Cost: linear in the key count.
    Color evaluate(float t) const;

    friend bool operator==(const Gradient& a, const Gradient& b);
};

// Written { "colorKeys": [ { "color": [1, 0, 0], "time": 0 }, ... ],
//           "alphaKeys": [ { "alpha": 1, "time": 0 }, ... ], "mode": "Blend" }.
// Times outside [0, 1] are errors; keys may be written in any order.
template <> struct FieldCodec<Gradient> {
    static void read(Gradient& out, const Json& j, ReadContext& ctx);
    static std::string print(const Gradient& g);
};

} // namespace platform
