#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/math/Vector2.h"

#include <array>

namespace platform {

// How a root canvas maps its canvas units to screen pixels.
enum class ScaleMode {
    ConstantPixelSize,  // one canvas unit is scaleFactor pixels whatever the screen
    ScaleWithScreenSize // the reference resolution is stretched to the screen (see below)
};
constexpr auto describe(ScaleMode) {
    return std::array{EnumName<ScaleMode>{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                      EnumName<ScaleMode>{"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}};
}

// Sits next to a root Canvas and sets its scale factor: the canvas then covers the whole screen
// and measures screen / scaleFactor canvas units, so stretched elements fill any window and
// corner-anchored ones follow its edges. With ScaleWithScreenSize the factor is
//   2 ^ lerp(log2(screen.x / referenceResolution.x), log2(screen.y / referenceResolution.y), match)
// (match 0 follows the width, 1 the height, 0.5 the geometric mean), so a screen of the reference
// aspect ratio shows the reference layout exactly. A canvas without a scaler uses constant pixel
// size 1. Only a root canvas's scaler counts.
class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f; // clamped to [0, 1]
    float scaleFactor = 1;           // for ConstantPixelSize; at most 1000, at least 0.001

    // Pixels per canvas unit on a screen of this size; always finite and positive (a bad
    // reference resolution or factor falls back to 1 with a one-time [warning]).
    float scaleFor(Vector2 screen) const;

private:
    mutable bool warned_ = false;
};

} // namespace platform
