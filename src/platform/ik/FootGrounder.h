#pragma once

#include "platform/core/Component.h"

namespace platform {

// Foot placement on uneven ground for a humanoid. The character code drives only its blend
// weight (0: feet as animated, 1: fully grounded); the solver itself is the renderer's concern.
class FootGrounder : public Component {
public:
    float weight = 1;

    // Clamped to 0 to 1; a NaN or infinite weight is ignored and the old one kept.
    void setWeight(float w);
};

} // namespace platform
