/*
 * Brings option values inside their limits and turns the text size into a font factor.
 * clampOptions hands each limited value to a helper that corrects it in place and adds one warning
 * if it moved, so values already in range leave the list as it was.
 */
#include "options/GameOptions.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace options {

float textScale(TextSize size) {
    switch (size) {
    case TextSize::Large:
        return 1.25f;
    case TextSize::Largest:
        return 1.5f;
    // Normal and any value outside the enumeration keep the laid-out size.
    default:
        return 1;
    }
}

namespace {

void clampInt(int& value, int min, int max, const char* name, std::vector<std::string>& warnings) {
    // A musicVolume of 250 becomes 100 with a warning; 100 itself passes silently.
    const int clamped = std::clamp(value, min, max);
    if (clamped == value) return;
    warnings.push_back(std::string(name) + " " + std::to_string(value) + " is out of range " +
                       std::to_string(min) + " to " + std::to_string(max) + "; " +
                       std::to_string(clamped) + " is used");
    value = clamped;
}

void clampSensitivity(float& value, const char* name, std::vector<std::string>& warnings) {
    // NaN would pass through std::clamp unchanged, so a value that is not finite becomes 1
    // instead. Infinity therefore gives 1, while 5 gives the maximum of 3.
    const float clamped =
        std::isfinite(value) ? std::clamp(value, kMinSensitivity, kMaxSensitivity) : 1.f;
    if (clamped == value) return;
    std::ostringstream out;
    out << name << " " << value << " is out of range " << kMinSensitivity << " to "
        << kMaxSensitivity << "; " << clamped << " is used";
    warnings.push_back(out.str());
    value = clamped;
}

} // namespace

void clampOptions(GameOptions& o, std::vector<std::string>& warnings) {
    clampInt(o.musicVolume, kVolumeRange.min, kVolumeRange.max, "musicVolume", warnings);
    clampInt(o.effectsVolume, kVolumeRange.min, kVolumeRange.max, "effectsVolume", warnings);
    clampInt(o.controlsSize, kControlsSizeRange.min, kControlsSizeRange.max, "controlsSize",
             warnings);
    clampInt(o.controlsOpacity, kControlsOpacityRange.min, kControlsOpacityRange.max,
             "controlsOpacity", warnings);
    clampInt(o.fovOffset, kFovRange.min, kFovRange.max, "fovOffset", warnings);
    // 0 is "no cap"; anything from 1 up is a cap, kept within what a display can show.
    if (o.frameCap != 0)
        clampInt(o.frameCap, kFrameCapRange.min, kFrameCapRange.max, "frameCap", warnings);
    clampInt(o.renderScale, kRenderScaleRange.min, kRenderScaleRange.max, "renderScale", warnings);
    clampSensitivity(o.bindings.mouseSensitivity, "mouseSensitivity", warnings);
    clampSensitivity(o.bindings.stickSensitivity, "stickSensitivity", warnings);
}

} // namespace options
