#include "platform/math/Vector2.h"

#include <cmath>

namespace platform {

float Vector2::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector2 Vector2::normalized() const {
    const float length = magnitude();
    return length > 1e-5f ? *this / length : zero;
}

float Vector2::distance(Vector2 a, Vector2 b) {
    return (a - b).magnitude();
}

Vector2 Vector2::moveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    const Vector2 toTarget = target - current;
    const float sqrDistance = toTarget.sqrMagnitude();
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

} // namespace platform
