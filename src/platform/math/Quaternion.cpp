#include "platform/math/Quaternion.h"

#include "platform/math/GlmBridge.h"
#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// Below this |cos(pitch)| the pitch is taken as +-90 and the roll folded into the yaw; the error
// that makes is far below what a float quaternion resolves.
constexpr double kGimbalCosine = 1e-5;

double dotD(Quaternion a, Quaternion b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w;
}

// Degrees wrapped into [0, 360). The float result is checked again because a value just below
// 360 in double rounds up to 360 in float.
float wrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    const float result = static_cast<float>(wrapped);
    return result >= 360.0f ? 0.0f : result;
}

Quaternion halfTurn(Vector3 axis) {
    return {axis.x, axis.y, axis.z, 0.0f};
}

} // namespace

Quaternion Quaternion::euler(float x, float y, float z) {
    const double hx = x * kDegToRad * 0.5;
    const double hy = y * kDegToRad * 0.5;
    const double hz = z * kDegToRad * 0.5;
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    // The product yaw * pitch * roll written out.
    return {static_cast<float>(cy * sx * cz + sy * cx * sz),
            static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz),
            static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Quaternion Quaternion::euler(Vector3 degrees) {
    return euler(degrees.x, degrees.y, degrees.z);
}

Vector3 Quaternion::eulerAngles() const {
    const double n = dotD(*this, *this);
    if (n == 0.0) return Vector3::zero;
    const double s = 2.0 / n;
    const double qx = x, qy = y, qz = z, qw = w;
    // The rotation matrix entries that the decomposition of yaw * pitch * roll needs.
    const double m00 = 1.0 - s * (qy * qy + qz * qz);
    const double m02 = s * (qx * qz + qw * qy);
    const double m10 = s * (qx * qy + qw * qz);
    const double m11 = 1.0 - s * (qx * qx + qz * qz);
    const double m12 = s * (qy * qz - qw * qx);
    const double m20 = s * (qx * qz - qw * qy);
    const double m22 = 1.0 - s * (qx * qx + qy * qy);

    const double cosPitch = std::sqrt(m10 * m10 + m11 * m11);
    const double pitch = std::atan2(-m12, cosPitch);
    double yaw = 0.0;
    double roll = 0.0;
    if (cosPitch > kGimbalCosine) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        yaw = std::atan2(-m20, m00);
    }
    return {wrapDegrees(pitch * kRadToDeg), wrapDegrees(yaw * kRadToDeg),
            wrapDegrees(roll * kRadToDeg)};
}

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
    const Vector3 unit = axis.normalized();
    if (unit == Vector3::zero) return identity;
    const double half = degrees * kDegToRad * 0.5;
    const auto s = static_cast<float>(std::sin(half));
    return {unit.x * s, unit.y * s, unit.z * s, static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity;
    const Vector3 r = Vector3::cross(up.normalized(), f).normalized();
    if (r.sqrMagnitude() == 0.0f) return fromToRotation(Vector3::forward, f);
    const Vector3 u = Vector3::cross(f, r);
    // Columns are the images of +x, +y and +z.
    const glm::mat3 basis(glmbridge::toGlm(r), glmbridge::toGlm(u), glmbridge::toGlm(f));
    return glmbridge::fromGlm(glm::normalize(glm::quat_cast(basis)));
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
    const Vector3 f = from.normalized();
    const Vector3 t = to.normalized();
    if (f.sqrMagnitude() == 0.0f || t.sqrMagnitude() == 0.0f) return identity;
    const double d = double(f.x) * t.x + double(f.y) * t.y + double(f.z) * t.z;
    if (d < -1.0 + 1e-6) {
        Vector3 axis = Vector3::projectOnPlane(Vector3::up, f).normalized();
        if (axis.sqrMagnitude() == 0.0f)
            axis = Vector3::projectOnPlane(Vector3::right, f).normalized();
        return halfTurn(axis);
    }
    // Half of the rotation that cross(f, t) and 1 + dot(f, t) describe, once normalized.
    const double cx = double(f.y) * t.z - double(f.z) * t.y;
    const double cy = double(f.z) * t.x - double(f.x) * t.z;
    const double cz = double(f.x) * t.y - double(f.y) * t.x;
    const double cw = 1.0 + d;
    const double length = std::sqrt(cx * cx + cy * cy + cz * cz + cw * cw);
    return {static_cast<float>(cx / length), static_cast<float>(cy / length),
            static_cast<float>(cz / length), static_cast<float>(cw / length)};
}

Quaternion Quaternion::slerpUnclamped(Quaternion a, Quaternion b, float t) {
    double cosine = dotD(a, b);
    // q and -q are the same rotation; flipping b takes the shorter way round.
    const double flip = cosine < 0.0 ? -1.0 : 1.0;
    cosine *= flip;
    double wa = 1.0 - t;
    double wb = t * flip;
    if (cosine < 1.0 - 1e-6) {
        const double theta = std::acos(std::min(cosine, 1.0));
        const double sine = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / sine;
        wb = std::sin(t * theta) / sine * flip;
    }
    return Quaternion{
        static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
        static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w)}
        .normalized();
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) {
    return slerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}

Quaternion Quaternion::lerp(Quaternion a, Quaternion b, float t) {
    const double ta = 1.0 - std::clamp(t, 0.0f, 1.0f);
    const double tb = (1.0 - ta) * (dotD(a, b) < 0.0 ? -1.0 : 1.0);
    return Quaternion{
        static_cast<float>(ta * a.x + tb * b.x), static_cast<float>(ta * a.y + tb * b.y),
        static_cast<float>(ta * a.z + tb * b.z), static_cast<float>(ta * a.w + tb * b.w)}
        .normalized();
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    if (a == b) return 0.0f;
    const double cosine = std::min(std::abs(dotD(a, b)), 1.0);
    return static_cast<float>(2.0 * std::acos(cosine) * kRadToDeg);
}

Quaternion Quaternion::rotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float total = angle(from, to);
    if (total == 0.0f) return to;
    return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / total));
}

Quaternion Quaternion::inverse(Quaternion q) {
    const double n = dotD(q, q);
    if (n == 0.0) return identity;
    return {static_cast<float>(-q.x / n), static_cast<float>(-q.y / n),
            static_cast<float>(-q.z / n), static_cast<float>(q.w / n)};
}

Quaternion Quaternion::normalized() const {
    const double length = std::sqrt(dotD(*this, *this));
    if (length < Mathf::Epsilon) return identity;
    return {static_cast<float>(x / length), static_cast<float>(y / length),
            static_cast<float>(z / length), static_cast<float>(w / length)};
}

Quaternion Quaternion::operator*(Quaternion rhs) const {
    return glmbridge::fromGlm(glmbridge::toGlm(*this) * glmbridge::toGlm(rhs));
}

Vector3 Quaternion::operator*(Vector3 v) const {
    return glmbridge::fromGlm(glmbridge::toGlm(*this) * glmbridge::toGlm(v));
}

} // namespace platform
