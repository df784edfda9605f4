#pragma once

// Internal to the navigation kit: vectors to and from Detour's float triples.

#include "platform/math/Vector3.h"

namespace platform::navdetail {

static_assert(sizeof(Vector3) == 3 * sizeof(float), "a Vector3 is read as three floats");

inline const float* raw(const Vector3& v) {
    return &v.x;
}

inline Vector3 vec(const float* v) {
    return Vector3(v[0], v[1], v[2]);
}

} // namespace platform::navdetail
