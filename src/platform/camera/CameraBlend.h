#pragma once

#include "platform/camera/CurveField.h"
#include "platform/core/FieldCodec.h"
#include "platform/math/AnimationCurve.h"

#include <array>

namespace platform {

// How a brain moves from one live camera to the next. The numbers are part of scene data and
// of the game's calls, so they never change.
enum class CameraBlendStyle {
    Cut = 0,
    EaseInOut = 1,
    EaseIn = 2,
    EaseOut = 3,
    HardIn = 4,
    HardOut = 5,
    Linear = 6,
    Custom = 7,
};

constexpr std::array<EnumName<CameraBlendStyle>, 8> describe(CameraBlendStyle) {
    return {{{"Cut", CameraBlendStyle::Cut},
             {"EaseInOut", CameraBlendStyle::EaseInOut},
             {"EaseIn", CameraBlendStyle::EaseIn},
             {"EaseOut", CameraBlendStyle::EaseOut},
             {"HardIn", CameraBlendStyle::HardIn},
             {"HardOut", CameraBlendStyle::HardOut},
             {"Linear", CameraBlendStyle::Linear},
             {"Custom", CameraBlendStyle::Custom}}};
}

// A style, a duration and, for the custom style, a curve from 0 to 1 over normalised time.
struct CameraBlendDefinition {
    CameraBlendStyle m_Style = CameraBlendStyle::EaseInOut;
    float m_Time = 2; // seconds
    AnimationCurve m_CustomCurve;

    // A cut style, or a duration that is not a positive number, switches at once.
    bool isCut() const;
    // The incoming camera's weight, 0..1, at `elapsed` seconds into the blend.
    float weightAt(float elapsed) const;
};

inline void reflect(StructFields<CameraBlendDefinition>& f) {
    f.field("m_Style", &CameraBlendDefinition::m_Style)
        .field("m_Time", &CameraBlendDefinition::m_Time)
        .field("m_CustomCurve", &CameraBlendDefinition::m_CustomCurve);
}

// The style's curve at normalised time t in [0, 1]. A custom style without keys runs linearly.
float blendCurve(CameraBlendStyle style, const AnimationCurve& custom, float t);

} // namespace platform
