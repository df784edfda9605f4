#include "platform/ui/CanvasScaler.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

#include <cmath>

namespace platform {
namespace {

// Beyond these a layout is unusable anyway; they keep the division by the factor finite.
constexpr float kMinScale = 1e-3f;
constexpr float kMaxScale = 1e3f;

} // namespace

float CanvasScaler::scaleFor(Vector2 screen) const {
    float scale = scaleFactor;
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize) {
        const Vector2 ref = referenceResolution;
        if (!(ref.x >= 1 && ref.y >= 1 && std::isfinite(ref.x) && std::isfinite(ref.y))) {
            scale = NAN;
        } else {
            const float match =
                std::isfinite(matchWidthOrHeight) ? Mathf::clamp01(matchWidthOrHeight) : 0.5f;
            const float logW = std::log2(screen.x / ref.x);
            const float logH = std::log2(screen.y / ref.y);
            scale = std::exp2(logW + (logH - logW) * match);
        }
    }
    if (std::isfinite(scale) && scale >= kMinScale && scale <= kMaxScale) return scale;
    if (!warned_) {
        warned_ = true;
        logWarning("CanvasScaler on \"" + gameObject().name() +
                   "\": the reference resolution or scale factor gives no usable scale; "
                   "the canvas is drawn at scale 1");
    }
    return 1;
}

} // namespace platform
