#include "platform/rendering/Gradient.h"

#include <algorithm>

namespace platform {

// Found by argument-dependent lookup, so outside the unnamed namespace.
void reflect(StructFields<GradientColorKey>& f) {
    f.field("color", &GradientColorKey::color).field("time", &GradientColorKey::time);
}
void reflect(StructFields<GradientAlphaKey>& f) {
    f.field("alpha", &GradientAlphaKey::alpha).field("time", &GradientAlphaKey::time);
}

namespace {

template <class Key> void sortKeys(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
}

// The channel value at t between sorted keys; get reads the value of a key.
template <class Key, class Get, class Lerp>
auto sample(const std::vector<Key>& keys, float t, GradientMode mode, Get get, Lerp lerp) {
    if (t <= keys.front().time) return get(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        if (mode == GradientMode::Fixed) return get(keys[i]);
        const float span = keys[i].time - keys[i - 1].time;
        const float f = span > 0 ? (t - keys[i - 1].time) / span : 1;
        return lerp(get(keys[i - 1]), get(keys[i]), f);
    }
    return get(keys.back());
}

template <class Key> void readKeys(std::vector<Key>& keys, const Json& j, ReadContext& ctx) {
    FieldCodec<std::vector<Key>>::read(keys, j, ctx);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].time >= 0 && keys[i].time <= 1) continue;
        ReadContext::Scope at(ctx, i);
        ReadContext::Scope field(ctx, "time");
        ctx.error("time " + formatFloat(keys[i].time) + " is outside 0 to 1");
    }
    sortKeys(keys);
}

} // namespace

void Gradient::setKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
    sortKeys(colorKeys);
    sortKeys(alphaKeys);
}

Color Gradient::evaluate(float t) const {
    t = Mathf::clamp01(t);
    Color c = Color::white;
    if (!colorKeys.empty())
        c = sample(
            colorKeys, t, mode, [](const GradientColorKey& k) { return k.color; },
            [](Color a, Color b, float f) { return Color::lerpUnclamped(a, b, f); });
    c.a = 1;
    if (!alphaKeys.empty())
        c.a = sample(
            alphaKeys, t, mode, [](const GradientAlphaKey& k) { return k.alpha; },
            [](float a, float b, float f) { return a + (b - a) * f; });
    return c;
}

bool operator==(const Gradient& a, const Gradient& b) {
    const auto colorKeyEq = [](const GradientColorKey& x, const GradientColorKey& y) {
        return x.time == y.time && x.color.r == y.color.r && x.color.g == y.color.g &&
               x.color.b == y.color.b;
    };
    const auto alphaKeyEq = [](const GradientAlphaKey& x, const GradientAlphaKey& y) {
        return x.time == y.time && x.alpha == y.alpha;
    };
    return a.mode == b.mode &&
           std::equal(a.colorKeys.begin(), a.colorKeys.end(), b.colorKeys.begin(),
                      b.colorKeys.end(), colorKeyEq) &&
           std::equal(a.alphaKeys.begin(), a.alphaKeys.end(), b.alphaKeys.begin(),
                      b.alphaKeys.end(), alphaKeyEq);
}

void FieldCodec<Gradient>::read(Gradient& out, const Json& j, ReadContext& ctx) {
    if (!j.is_object()) return codec::expect(ctx, j, "a gradient object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        ReadContext::Scope s(ctx, key);
        if (key == "colorKeys")
            readKeys(out.colorKeys, it.value(), ctx);
        else if (key == "alphaKeys")
            readKeys(out.alphaKeys, it.value(), ctx);
        else if (key == "mode")
            FieldCodec<GradientMode>::read(out.mode, it.value(), ctx);
        else
            ctx.error("unknown field " + codec::quote(key) +
                      " (a gradient has colorKeys, alphaKeys, mode)");
    }
}

std::string FieldCodec<Gradient>::print(const Gradient& g) {
    std::string s = "{colors: [";
    for (std::size_t i = 0; i < g.colorKeys.size(); ++i)
        s += (i ? ", " : "") + toString(g.colorKeys[i].color) + " at " +
             formatFloat(g.colorKeys[i].time);
    s += "], alphas: [";
    for (std::size_t i = 0; i < g.alphaKeys.size(); ++i)
        s += (i ? ", " : "") + formatFloat(g.alphaKeys[i].alpha) + " at " +
             formatFloat(g.alphaKeys[i].time);
    return s + "], mode: " + std::string(enumName(g.mode)) + "}";
}

} // namespace platform
