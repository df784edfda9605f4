#include "platform/camera/CameraBlend.h"

#include "platform/math/Mathf.h"

#include <cmath>

namespace platform {
namespace {

// The slope at the steep end of ease in and ease out. With it ease in is 35% of the way at a
// quarter of the time (and ease out, its mirror, 9%): a brisk start that still lands softly.
constexpr float kEaseSlope = 1.4f;

} // namespace

float blendCurve(CameraBlendStyle style, const AnimationCurve& custom, float t) {
    t = Mathf::clamp01(t);
    const float u = 1 - t;
    switch (style) {
    case CameraBlendStyle::Cut:
        return 1;
    // Cubic Hermite curves from (0, 0) to (1, 1); they differ in the slopes at the two ends.
    case CameraBlendStyle::EaseInOut:
        return t * t * (3 - 2 * t); // flat, flat
    case CameraBlendStyle::EaseIn:  // kEaseSlope, flat: leaves the old shot, eases into the new
        return t * (kEaseSlope + (3 - 2 * kEaseSlope) * t + (kEaseSlope - 2) * t * t);
    case CameraBlendStyle::EaseOut: // flat, kEaseSlope: eases out of the old shot
        return t * t * ((3 - kEaseSlope) + (kEaseSlope - 2) * t);
    case CameraBlendStyle::HardIn:
        return t * t * t; // flat, 3
    case CameraBlendStyle::HardOut:
        return 1 - u * u * u; // 3, flat
    case CameraBlendStyle::Linear:
        return t;
    case CameraBlendStyle::Custom:
        return custom.keys.empty() ? t : Mathf::clamp01(custom.evaluate(t));
    }
    return t;
}

bool CameraBlendDefinition::isCut() const {
    return m_Style == CameraBlendStyle::Cut || !(m_Time > 0) || !std::isfinite(m_Time);
}

float CameraBlendDefinition::weightAt(float elapsed) const {
    if (isCut()) return 1;
    return blendCurve(m_Style, m_CustomCurve, elapsed / m_Time);
}

} // namespace platform
