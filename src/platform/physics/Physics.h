#pragma once

#include "platform/core/Object.h"
#include "platform/math/Mathf.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/LayerMask.h"

#include <array>
#include <optional>
#include <vector>

namespace platform {

class Collider;
class Rigidbody;
class Transform;

// Whether a query sees trigger colliders: as Physics::queriesHitTriggers says, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

constexpr auto describe(QueryTriggerInteraction) {
    return std::array{
        EnumName<QueryTriggerInteraction>{"UseGlobal", QueryTriggerInteraction::UseGlobal},
        EnumName<QueryTriggerInteraction>{"Ignore", QueryTriggerInteraction::Ignore},
        EnumName<QueryTriggerInteraction>{"Collide", QueryTriggerInteraction::Collide}};
}

struct RaycastHit {
    Vector3 point;
    Vector3 normal; // unit length, facing the query
    float distance = 0;
    Ref<Collider> collider;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

// A world pose as the window draws it.
struct RenderPose {
    Vector3 position;
    Quaternion rotation;
};

// The physics world of the running engine. Queries first bring the world up to date with every
// transform written since the last step.
namespace Physics {

inline constexpr int IgnoreRaycastLayer = 1 << 2;
inline constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
inline constexpr int AllLayers = ~0;
// Rays longer than this are shortened to it.
inline constexpr float maxQueryDistance = 100000;

// The nearest collider the ray enters within maxDistance on the mask's layers. A ray that starts
// inside a box, sphere or capsule does not hit it; mesh triangles are hit from their front only.
// A zero or non-finite direction, a non-finite origin, or a maxDistance that is NaN or not above
// 0 finds nothing (no error). Each query first brings moved transforms into the world, then walks
// the broadphase along the ray: cheap per call, but a loop of queries per object per frame adds up.
std::optional<RaycastHit>
raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
        LayerMask layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// One hit per collider the ray enters, nearest first.
std::vector<RaycastHit>
raycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
           LayerMask layerMask = DefaultRaycastLayers,
           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// The first collider a sphere swept along the ray touches; colliders the sphere overlaps at its
// start are not reported. A radius of 0 or less is a raycast; a non-finite one finds nothing.
std::optional<RaycastHit>
sphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance = Mathf::Infinity,
           LayerMask layerMask = DefaultRaycastLayers,
           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// (0, -9.81, 0) unless set.
Vector3 gravity();
void setGravity(Vector3 gravity);
// Whether queries with UseGlobal see triggers; true unless set.
bool queriesHitTriggers();
void setQueriesHitTriggers(bool value);

// The layer collision matrix: every pair collides unless ignored here or in layers.json. Ignored
// pairs neither touch nor report triggers. Layers outside 0 to 31 are an error: the call is
// logged and ignored (getIgnoreLayerCollision then answers false).
void ignoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool getIgnoreLayerCollision(int layer1, int layer2);

// Where the window draws a transform this frame. For a transform on or below a body whose
// interpolation is not None, its world pose moved as that body's drawn pose differs from its
// fixed-step pose (the nearest such body on it or above counts); otherwise its world pose.
// Only for drawing: transforms, physics state and queries stay on the fixed step. A transform
// written since the last step (a teleport) is drawn where it was written. Costs a walk up the
// transform's ancestors; read it once per drawn object per frame, after Update.
RenderPose renderPose(const Transform& t);
// The same as a matrix with the transform's scale, for drawing its mesh.
Matrix4x4 renderMatrix(const Transform& t);
// The share of a fixed step that the drawn poses have moved from the pose before the last step
// towards the pose after it, 0 to 1 (1 without a physics world). Anything else kept on the fixed
// step (a camera) blends its last two step poses by it to move in step with the bodies.
float renderBlend();

// Brings the world up to date with the transforms now (queries and steps do this themselves).
void syncTransforms();
// One simulation step of `step` seconds with its trigger callbacks, as the fixed step runs it.
void simulate(float step);

} // namespace Physics

} // namespace platform
