#include "platform/camera/FreeLookCamera.h"

#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

Orbit lerpOrbit(const Orbit& a, const Orbit& b, float t) {
    return {Mathf::lerp(a.m_Height, b.m_Height, t), Mathf::lerp(a.m_Radius, b.m_Radius, t)};
}

constexpr int kMaxClimbs = 3;                         // obstacles risen over in one update
constexpr float kClimbMargin = 0.5f * Mathf::Deg2Rad; // so the checking sweep does not graze
constexpr float kClimbNudge = 5 * Mathf::Deg2Rad;     // when a climb found no better angle
constexpr float kViewMargin = 0.05f;   // metres the view down to the target passes over an edge
constexpr float kIntoObstacle = 0.05f; // metres past the hit face where the obstacle's top is read
constexpr float kNoRise = -10;         // radians, below any elevation: not risen

Vector3 alongElevation(Vector3 horizontal, float elevation) {
    return horizontal * std::cos(elevation) + Vector3::up * std::sin(elevation);
}

void readInput(AxisState& axis) {
    if (!axis.m_InputAxisName.empty()) axis.m_InputAxisValue = Input::getAxis(axis.m_InputAxisName);
}

} // namespace

Orbit FreeLookCamera::orbitAt(float vertical) const {
    const float v = Mathf::clamp01(vertical);
    return v < 0.5f ? lerpOrbit(m_BottomRig, m_MiddleRig, v * 2)
                    : lerpOrbit(m_MiddleRig, m_TopRig, (v - 0.5f) * 2);
}

Vector3 FreeLookCamera::orbitOffset() const {
    const Orbit ring = orbitAt(m_YAxis.Value);
    return Quaternion::euler(0, m_XAxis.Value, 0) * Vector3(0, ring.m_Height, -ring.m_Radius);
}

CameraState FreeLookCamera::computeState(float dt, bool damp) {
    readInput(m_XAxis);
    readInput(m_YAxis);
    m_XAxis.update(dt);
    m_YAxis.update(dt);

    const Transform* target = m_Follow.get();
    if (!target) {
        const Vector3 position = transform().position();
        return {position,
                aimFrom(position, transform().rotation(), Vector3(0, m_AimHeight, 0)),
                m_Lens,
                false,
                {}};
    }
    const Vector3 at = target->position(); // read once: a world position walks the parents
    if (warped(at)) {
        const Vector3 ahead = target->forward();
        if (ahead.x != 0 || ahead.z != 0) {
            m_XAxis.Value = std::atan2(ahead.x, ahead.z) * Mathf::Rad2Deg;
            m_XAxis.speed = 0;
        }
        damp = false;
    }
    const Orbit wanted = orbitAt(m_YAxis.Value);
    if (damp) {
        const float k = dampFactor(m_Damping, dt);
        pivot_ = Vector3::lerp(pivot_, at, k);
        heading_ =
            Mathf::repeat(heading_ + Mathf::deltaAngle(heading_, m_XAxis.Value) * k + 180, 360);
        heading_ -= 180;
        ring_ = lerpOrbit(ring_, wanted, k);
    } else {
        pivot_ = at;
        heading_ = m_XAxis.Value;
        ring_ = wanted;
    }
    const Quaternion facing = Quaternion::euler(0, heading_, 0);
    const Vector3 position =
        clearOfObstacles(pivot_ + facing * Vector3(0, ring_.m_Height, -ring_.m_Radius), dt, damp);
    LensSettings lens = m_Lens;
    if (m_NearClipBeforeTarget > 0) {
        // Measured to the followed point: the orbit's own target, whatever the camera looks at.
        const float toAim = (pivot_ + Vector3(0, m_AimHeight, 0) - position).magnitude();
        lens.NearClipPlane = std::max(lens.NearClipPlane, toAim - m_NearClipBeforeTarget);
    }
    return {position, aimFrom(position, facing, Vector3(0, m_AimHeight, 0)), lens, false, {}};
}

bool FreeLookCamera::warped(Vector3 at) {
    const bool placed =
        targetSeen_ && m_WarpDistance > 0 && (at - targetAt_).magnitude() > m_WarpDistance;
    targetAt_ = at;
    targetSeen_ = true;
    return placed;
}

float FreeLookCamera::sweep(Vector3 origin, Vector3 direction, float length) const {
    const auto hit = Physics::sphereCast(origin, m_CameraRadius, direction, length,
                                         m_CollideAgainst, QueryTriggerInteraction::Ignore);
    return hit ? hit->distance : length;
}

FreeLookCamera::Climb FreeLookCamera::climb(Vector3 origin, Vector3 horizontal, float elevation,
                                            float length) const {
    const float steepest =
        std::max(elevation, std::clamp(m_MaxElevation, 0.f, 89.f) * Mathf::Deg2Rad);
    for (int climbs = 0;; ++climbs) {
        const auto hit =
            Physics::sphereCast(origin, m_CameraRadius, alongElevation(horizontal, elevation),
                                length, m_CollideAgainst, QueryTriggerInteraction::Ignore);
        if (!hit) return {elevation, length};
        if (climbs == kMaxClimbs || elevation >= steepest) return {elevation, hit->distance};

        // The top of what was hit, read by a ray down onto it from above the highest place the
        // camera can reach (a ray that finds none starts inside it: nothing to climb over);
        // then the elevation at which the sphere passes its near edge.
        const Vector3 into = hit->point - Vector3(hit->normal.x, 0, hit->normal.z) * kIntoObstacle;
        const float above = origin.y + length + 1;
        float top = above;
        if (const auto down = Physics::raycast({into.x, above, into.z}, Vector3::down,
                                               above - hit->point.y + kIntoObstacle,
                                               m_CollideAgainst, QueryTriggerInteraction::Ignore))
            top = std::max(hit->point.y, down->point.y);
        const float ahead = Vector3::dot(hit->point - origin, horizontal);
        const float up = top - origin.y;
        const float reach = std::sqrt(ahead * ahead + up * up);
        float needed = steepest;
        if (ahead > 0 && reach > m_CameraRadius) {
            needed = std::atan2(up, ahead) + std::asin(m_CameraRadius / reach) + kClimbMargin;
            // The line from the camera down to the lowest point kept in view passes over the edge
            // too: from below the origin it needs a steeper climb.
            const float below = m_CollisionOrigin - m_KeepInViewFrom;
            if (below > 0) {
                const float slope = (up + below + kViewMargin) / ahead;
                const float s = below / (length * std::sqrt(1 + slope * slope));
                needed = std::max(needed, std::atan(slope) - std::asin(std::min(s, 1.f)));
            }
        }
        elevation = std::min(steepest, std::max(needed, elevation + kClimbNudge));
    }
}

Vector3 FreeLookCamera::clearOfObstacles(Vector3 wanted, float dt, bool damp) {
    if (m_CollideAgainst.value == 0) return wanted;
    const Vector3 origin = pivot_ + Vector3(0, m_CollisionOrigin, 0);
    const Vector3 out = wanted - origin;
    const float full = out.magnitude();
    if (full <= m_MinimumDistance) return wanted;
    Vector3 direction = out / full;

    float reach = 0;
    const Vector3 flat(out.x, 0, out.z);
    const float flatLength = flat.magnitude();
    if (m_RiseOverObstacles && flatLength > 1e-4f) {
        const Vector3 horizontal = flat / flatLength;
        const float wantedElevation = std::atan2(out.y, flatLength);
        const Climb found = climb(origin, horizontal, wantedElevation, full);
        float elevation = found.elevation;
        // Up at once, so no frame shows the wall; down smoothly, so the view does not drop.
        if (damp && risen_ > elevation)
            elevation = Mathf::lerp(risen_, elevation, dampFactor(m_ObstructionRelease, dt));
        risen_ = elevation > wantedElevation ? elevation : kNoRise;
        direction = alongElevation(horizontal, elevation);
        // Settling down from a clear line: a steeper line of the same length from the same
        // origin passes over whatever stands on the ground that the clear one passed.
        const bool steeperThanClear = elevation > found.elevation && found.reach >= full;
        reach = elevation == found.elevation || steeperThanClear ? found.reach
                                                                 : sweep(origin, direction, full);
    } else {
        reach = sweep(origin, direction, full);
    }

    float distance = reach < full ? std::max(reach, m_MinimumDistance) : full;
    // In at once, so no frame shows the wall; out smoothly, so the view does not snap back.
    if (damp && clearDistance_ >= 0 && distance > clearDistance_)
        distance = Mathf::lerp(clearDistance_, distance, dampFactor(m_ObstructionRelease, dt));
    clearDistance_ = distance < full ? distance : -1;
    return origin + direction * distance;
}

} // namespace platform
