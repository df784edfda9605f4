/*
 * Starts from a full set of defaults and overwrites each value for which the material gives a
 * usable one, so a sparse material still yields a complete set. Colours and the sun's direction go
 * through triple(), the fog distances straight through finiteFloat(). The fog range is checked
 * last, because either end may still be a default by then.
 */
#include "platform/desktop/LightingSet.h"

#include "platform/rendering/Material.h"

#include <cmath>
#include <optional>
#include <string>

namespace platform::desktop {
namespace {

constexpr float kShortestFog =
    0.01f; // metres from fog start to end, so the ramp never divides by 0

std::optional<float> finiteFloat(const Material& m, const std::string& name) {
    if (!m.hasFloat(name)) return std::nullopt;
    const float v = m.getFloat(name);
    return std::isfinite(v) ? std::optional<float>(v) : std::nullopt;
}

// prefix + the three suffixes, or the fallback when any of them is missing.
Vector3 triple(const Material& m, const char* prefix, const char* suffixes, Vector3 fallback) {
    float v[3];
    for (int i = 0; i < 3; ++i) {
        const auto value = finiteFloat(m, std::string(prefix) + suffixes[i]);
        // One unusable component drops the whole triple, so given channels never mix with default
        // ones.
        if (!value) return fallback;
        v[i] = *value;
    }
    return {v[0], v[1], v[2]};
}

} // namespace

LightingSet defaultLighting() {
    LightingSet s;
    s.towardsSun = Vector3{-0.45f, 0.8f, -0.4f}.normalized();
    s.sunColor = {0.78f, 0.74f, 0.66f};
    s.skyAmbient = {0.46f, 0.5f, 0.58f};
    s.groundAmbient = {0.27f, 0.25f, 0.23f};
    s.zenith = {0.32f, 0.55f, 0.86f};
    s.horizon = {0.78f, 0.86f, 0.94f};
    s.belowHorizon = {0.5f, 0.55f, 0.45f};
    s.fogStart = 25;
    s.fogEnd = 120;
    return s;
}

LightingSet lightingFrom(const Material* skybox) {
    LightingSet s = defaultLighting();
    if (!skybox) return s;
    const Material& m = *skybox;
    const Color c = m.color;
    if (std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b)) s.horizon = {c.r, c.g, c.b};
    s.zenith = triple(m, "_Zenith", "RGB", s.zenith);
    // The suffixes keep the two _Sun triples apart: _SunX to _SunZ here, _SunR to _SunB for the
    // colour.
    const Vector3 sun = triple(m, "_Sun", "XYZ", s.towardsSun);
    if (sun.magnitude() > 1e-6f) s.towardsSun = sun.normalized();
    s.sunColor = triple(m, "_Sun", "RGB", s.sunColor);
    s.skyAmbient = triple(m, "_Ambient", "RGB", s.skyAmbient);
    s.groundAmbient = triple(m, "_Ground", "RGB", s.groundAmbient);
    s.fogStart = finiteFloat(m, "_FogStart").value_or(s.fogStart);
    s.fogEnd = finiteFloat(m, "_FogEnd").value_or(s.fogEnd);
    // A material that sets only _FogStart, to 200, still has the default end of 120 here, which
    // becomes 200.01.
    if (s.fogEnd < s.fogStart + kShortestFog) s.fogEnd = s.fogStart + kShortestFog;
    return s;
}

} // namespace platform::desktop
