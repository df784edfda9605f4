#pragma once

#include "platform/camera/AxisState.h"
#include "platform/camera/VirtualCameraBase.h"
#include "platform/core/FieldCodec.h"
#include "platform/physics/LayerMask.h"

namespace platform {

// A ring around the follow target: how high above it and how far out the camera sits.
struct Orbit {
    float m_Height = 0;
    float m_Radius = 0;
};

inline void reflect(StructFields<Orbit>& f) {
    f.field("m_Height", &Orbit::m_Height).field("m_Radius", &Orbit::m_Radius);
}

// An orbit camera around its follow target. The horizontal axis is the heading in degrees (the
// direction the camera looks, 0 = along +z); the vertical axis runs from the bottom ring (0)
// through the middle ring (0.5) to the top ring (1). An axis with an input name reads that
// input each update; with an empty name it moves only by the input value written to it.
// Damping works in orbit terms: the followed point, the heading (the shorter way round) and the
// ring's height and radius each close 99% of their gap in m_Damping seconds, so a change of
// heading swings the camera round its target at the ring's radius.
// With layers to collide against, the camera keeps a clear line to the target: a sphere of
// m_CameraRadius swept from m_CollisionOrigin above the followed point out to the orbit place
// stops in front of the first collider it meets, so walls never come between the player and the
// view. It pulls in at once and eases back out in m_ObstructionRelease seconds.
// With m_RiseOverObstacles it first climbs instead: at the same distance from the origin it rises
// (up to m_MaxElevation degrees above the horizontal) until the line passes over what was in the
// way, and the view from the camera down to m_KeepInViewFrom above the followed point (the feet)
// clears it as well, and pulls in only if even that is blocked. In a house without ceilings this
// keeps the player the same size on screen where pulling in filled the view with their back. It
// rises at once and settles back in m_ObstructionRelease seconds; while it settles it takes the
// steeper line as clear, which holds for obstacles standing on the ground (walls, furniture), not
// for something hanging in the air. Costs one sphere cast per update when the view is clear, two
// casts and a ray for each obstacle risen over (at most three).
//
// With m_WarpDistance above 0, a follow target that moves farther than that between two updates
// has been placed, not walked there: the camera cuts to it and turns to look the way it faces.
//
// With m_NearClipBeforeTarget above 0 the near plane moves out to that many metres before the
// followed point's aim height (never nearer than the lens's own): a wall top or a shelf between the
// camera and the player, which a camera looking over walls passes close to, is cut away instead of
// filling the view, while everything round the player stays.
class FreeLookCamera final : public VirtualCameraBase {
public:
    AxisState m_XAxis{.Value = 0, .m_InputAxisName = "Mouse X"};
    AxisState m_YAxis{.Value = 0.5f,
                      .m_MaxSpeed = 2,
                      .m_AccelTime = 0.2f,
                      .m_InputAxisName = "Mouse Y",
                      .m_MinValue = 0,
                      .m_MaxValue = 1,
                      .m_Wrap = false};
    Orbit m_TopRig{4.5f, 1.75f};
    Orbit m_MiddleRig{2.5f, 3};
    Orbit m_BottomRig{0.4f, 1.3f};
    float m_Damping = 0.5f; // seconds to close 99% of the gap to the orbit place
    float m_AimHeight = 0;  // metres above the look-at target the camera aims at (a chest, a head)
    LayerMask m_CollideAgainst;        // none: the camera goes through everything
    float m_CameraRadius = 0.2f;       // metres kept between the lens and a wall
    float m_CollisionOrigin = 1.4f;    // metres above the followed point the clear line starts
    float m_MinimumDistance = 0.4f;    // metres from that origin the camera never comes closer than
    float m_ObstructionRelease = 0.6f; // seconds to ease back out once the view is clear
    bool m_RiseOverObstacles = false;  // climb over a wall before pulling in front of it
    float m_MaxElevation = 85;         // degrees; the steepest the climb goes (below 90: the
                                       // heading stays readable for camera-relative input)
    float m_KeepInViewFrom = 0;       // metres above the followed point seen over a wall risen over
    float m_WarpDistance = 0;         // metres the target may move in one update; 0: no limit
    float m_NearClipBeforeTarget = 0; // see below; 0: the lens's own near plane

    // The ring at a vertical value: height and radius blended linearly between neighbours.
    Orbit orbitAt(float vertical) const;
    // The camera's place relative to the follow target at the current axis values.
    Vector3 orbitOffset() const;

protected:
    CameraState computeState(float dt, bool damp) override;

private:
    // The orbit place risen over or pulled in front of whatever stands between it and the target.
    Vector3 clearOfObstacles(Vector3 wanted, float dt, bool damp);
    // The lowest elevation (radians, from `elevation` up to the maximum) at which a sweep of
    // `length` from `origin` along `horizontal` passes every obstacle, and how far the sweep at
    // the returned elevation got (`length` when clear).
    struct Climb {
        float elevation;
        float reach;
    };
    Climb climb(Vector3 origin, Vector3 horizontal, float elevation, float length) const;
    float sweep(Vector3 origin, Vector3 direction, float length) const;
    // Whether the follow target, now at `at`, has been placed since the last update (see
    // m_WarpDistance).
    bool warped(Vector3 at);

    // Where the damped orbit is: state, not scene data.
    Vector3 pivot_;
    float heading_ = 0;
    Orbit ring_;
    float clearDistance_ = -1; // how far out the camera stood last step; -1: unobstructed
    float risen_ = -10;        // the elevation (radians) it had climbed to last step; -10: none
    Vector3 targetAt_;         // where the follow target was at the last update
    bool targetSeen_ = false;
};

} // namespace platform
