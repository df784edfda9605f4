#pragma once

// Easing curves of the tween kit: each maps normalised time t in [0, 1] to progress, 0 at t = 0
// and 1 at t = 1 (the Back curves overshoot in between). Include anywhere.

#include "platform/core/FieldCodec.h"

#include <array>

namespace platform {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack
};

constexpr std::array<EnumName<Ease>, 9> describe(Ease) {
    return {{{"Linear", Ease::Linear},
             {"InQuad", Ease::InQuad},
             {"OutQuad", Ease::OutQuad},
             {"InOutQuad", Ease::InOutQuad},
             {"InCubic", Ease::InCubic},
             {"OutCubic", Ease::OutCubic},
             {"InOutCubic", Ease::InOutCubic},
             {"InBack", Ease::InBack},
             {"OutBack", Ease::OutBack}}};
}

// t outside [0, 1] is clamped first.
float evaluateEase(Ease ease, float t);

} // namespace platform
