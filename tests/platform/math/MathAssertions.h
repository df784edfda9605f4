#pragma once

#include "platform/math/Format.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace platform {

// Readable failure messages for the maths types.
inline void PrintTo(Vector2 v, std::ostream* os) {
    *os << toString(v);
}
inline void PrintTo(Vector3 v, std::ostream* os) {
    *os << toString(v);
}
inline void PrintTo(Quaternion q, std::ostream* os) {
    *os << toString(q);
}
inline void PrintTo(Color c, std::ostream* os) {
    *os << toString(c);
}

inline ::testing::AssertionResult near(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    if (Vector3::distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << toString(actual) << " is not within " << tolerance << " of " << toString(expected);
}

// Same rotation (q and -q alike) within `degrees`. The angle comes from the relative rotation's
// vector part, which stays accurate for small angles where an acos of the dot product does not.
inline ::testing::AssertionResult sameRotation(Quaternion actual, Quaternion expected,
                                               double degrees = 0.01) {
    const Quaternion r = expected.inverse() * actual;
    const double sine = std::sqrt(double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z);
    const double angle = 2.0 * std::atan2(sine, std::abs(double(r.w))) * 180.0 / 3.141592653589793;
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << toString(actual) << " is " << angle << " degrees away from " << toString(expected);
}

} // namespace platform
