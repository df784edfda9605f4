#include "character/ASMethods.h"

#include "platform/core/Time.h"
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace AS {

using platform::Quaternion;
using platform::Transform;
using platform::Vector3;

namespace {

float dampFactor(float speed, float dt) {
    return 1.0f - std::exp(-speed * dt);
}

// Clamping to the span between the ends keeps rounding from carrying the value past target.
float dampBy(float source, float target, float factor) {
    const float v = platform::Mathf::lerp(source, target, factor);
    return std::clamp(v, std::min(source, target), std::max(source, target));
}

// The look rotation toward target with only its yaw kept. Looking along the flattened direction
// gives that yaw directly and stays exact for targets steeply above or below.
std::optional<Quaternion> yawToward(Vector3 target, const Transform& t) {
    const Vector3 d = target - t.position();
    const Vector3 horizontal{d.x, 0, d.z};
    if (horizontal.sqrMagnitude() < 1e-10f) return std::nullopt;
    return Quaternion::lookRotation(horizontal);
}

} // namespace

void ASMethods::Align(Transform& target, const Transform& AlighTo) {
    target.setPositionAndRotation(AlighTo.position(), AlighTo.rotation());
}

float ASMethods::Damp(float source, float target, float speed, float dt) {
    return dampBy(source, target, dampFactor(speed, dt));
}

Vector3 ASMethods::Damp(Vector3 source, Vector3 target, float speed, float dt) {
    const float f = dampFactor(speed, dt);
    return {dampBy(source.x, target.x, f), dampBy(source.y, target.y, f),
            dampBy(source.z, target.z, f)};
}

void ASMethods::LookAt(Vector3 target, Transform& t) {
    if (const auto yaw = yawToward(target, t)) t.setRotation(*yaw);
}

void ASMethods::LookAt(Vector3 target, Transform& t, float Smoothness) {
    if (const auto yaw = yawToward(target, t)) {
        const float f = dampFactor(Smoothness, platform::Time::deltaTime());
        t.setRotation(Quaternion::slerp(t.rotation(), *yaw, f));
    }
}

} // namespace AS
