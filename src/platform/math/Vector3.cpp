#include "platform/math/Vector3.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace platform {

void Vector3::throwIndexOutOfRange(int index) {
    throw std::out_of_range("Vector3 index " + std::to_string(index) +
                            " is out of range: use 0 (x), 1 (y) or 2 (z)");
}

float Vector3::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector3 Vector3::normalized() const {
    const float length = magnitude();
    return length > 1e-5f ? *this / length : zero;
}

float Vector3::distance(Vector3 a, Vector3 b) {
    return (a - b).magnitude();
}

Vector3 Vector3::moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 toTarget = target - current;
    const float sqrDistance = toTarget.sqrMagnitude();
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

float Vector3::angle(Vector3 from, Vector3 to) {
    const double lengths = std::sqrt(double(from.sqrMagnitude()) * double(to.sqrMagnitude()));
    if (lengths < 1e-15) return 0.0f;
    // atan2 of |cross| and dot keeps small and near-180 angles accurate, where acos does not.
    const Vector3 c = cross(from, to);
    const double sine = std::sqrt(double(c.x) * c.x + double(c.y) * c.y + double(c.z) * c.z);
    const double cosine = double(from.x) * to.x + double(from.y) * to.y + double(from.z) * to.z;
    return static_cast<float>(std::atan2(sine, cosine) * (180.0 / 3.14159265358979323846));
}

float Vector3::signedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    return angle(from, to) * Mathf::sign(dot(axis, cross(from, to)));
}

Vector3 Vector3::project(Vector3 vector, Vector3 onNormal) {
    const float sqrLength = dot(onNormal, onNormal);
    if (sqrLength < Mathf::Epsilon) return zero;
    return onNormal * (dot(vector, onNormal) / sqrLength);
}

Vector3 Vector3::projectOnPlane(Vector3 vector, Vector3 planeNormal) {
    const float sqrLength = dot(planeNormal, planeNormal);
    if (sqrLength < Mathf::Epsilon) return vector;
    return vector - planeNormal * (dot(vector, planeNormal) / sqrLength);
}

Vector3 Vector3::clampMagnitude(Vector3 vector, float maxLength) {
    const float sqrLength = vector.sqrMagnitude();
    if (sqrLength <= maxLength * maxLength) return vector;
    return vector / std::sqrt(sqrLength) * maxLength;
}

Vector3 Vector3::min(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3 Vector3::max(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

Vector3 Vector3::smoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const Vector3 change = clampMagnitude(current - target, maxChange);
    const Vector3 limitedTarget = current - change;
    const Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vector3 output = limitedTarget + (change + temp) * decay;
    if (dot(target - current, output - target) > 0.0f) {
        // Would pass the target: stop on it.
        output = target;
        velocity = zero;
    }
    return output;
}

} // namespace platform
