#pragma once

#include "platform/animation/AnimatorController.h"

#include <vector>

namespace platform {

struct RootVelocity {
    Vector3 velocity;          // local space, units per second
    float angularVelocity = 0; // degrees per second about the vertical axis
};

// The root velocity of a state for the given float parameter values (indexed like the
// controller's parameters). Blend points are weighted by gradient-band interpolation: exact at
// each point, linear between two, held at the nearest point outside the covered range.
RootVelocity sampleRootMotion(const RootMotion& motion, const std::vector<float>& floats);

} // namespace platform
