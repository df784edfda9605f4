#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/math/Color.h"
#include "platform/ui/Fraction.h"
#include "platform/ui/UiTypes.h"

namespace platform {

// A sprite drawn in the element's rectangle, tinted by color; fillAmount shows only that part of
// it (progress bars, radial timers).
class Image : public Component {
public:
    AssetPath sprite; // an image file under assets/; empty draws a plain rectangle
    Color color = Color::white;
    bool raycastTarget = true;

    float fillAmount() const;
    void setFillAmount(float value); // clamped to [0, 1]; a non-finite value is ignored

private:
    friend void registerUiTypes();
    Fraction fillAmount_;
};

} // namespace platform
