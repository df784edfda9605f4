/*
 * Answers ray and sphere casts against the colliders without stepping the simulation. A query
 * first brings Bullet up to date through prepare(), turns its arguments into a unit-length Ray,
 * then walkRay descends the broadphase trees and hands each leaf it reaches to RayWalk. RayWalk
 * filters the object's parts, has intersect test each in the part's own frame, and keeps the
 * nearest hit or all of them; toHit converts the result. The shrinking RayWalk::limit ties the two
 * halves together: a hit found in a leaf prunes the boxes still waiting on the stack. That stack
 * is a member of World reused between queries, so two queries must not run at the same time on one
 * world.
 */
#include "platform/core/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/RayShapes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/World.h"

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <cmath>

namespace platform::physics {
namespace {

struct Ray {
    btVector3 from;
    btVector3 dir; // unit length
    btScalar length;
};

// A ray checked for use: finite, with a direction, and no longer than the query limit.
std::optional<Ray> makeRay(Vector3 origin, Vector3 direction, float maxDistance) {
    const float length = direction.magnitude();
    // NaN needs its own test because `maxDistance <= 0` is false for it. An infinite distance
    // passes and is cut to the query limit below.
    if (!std::isfinite(length) || length <= 0 || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y) || !std::isfinite(origin.z) || std::isnan(maxDistance) ||
        maxDistance <= 0)
        return std::nullopt;
    // With a unit direction, every t in this code is a distance in world units, which the hit
    // distance and the pruning rely on.
    return Ray{toBt(origin), toBt(direction / length),
               std::min(maxDistance, Physics::maxQueryDistance)};
}

// Decides whether a part may be hit at all, before any geometry is tested. The layer is read from
// the game object at query time rather than from the slot's copy, so a layer change counts at
// once.
struct Accept {
    std::uint32_t mask;
    bool triggers;
    bool operator()(const ColliderSlot& part) const {
        return (triggers || !part.trigger) &&
               LayerMask(static_cast<int>(mask)).contains(part.collider->gameObject().layer());
    }
};

// Nearest front-facing triangle of a mesh tree along a segment in the mesh's own space.
struct TriangleHit : btTriangleRaycastCallback {
    TriangleHit(const btVector3& from, const btVector3& to)
        : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}
    // Bullet stores the returned fraction as the new hit limit and reports only nearer triangles
    // after it, so the last normal kept here belongs to the nearest one.
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
        hitNormal = normal;
        hit = true;
        return fraction;
    }
    btVector3 hitNormal{0, 0, 0};
    bool hit = false;
};

bool rayMesh(const ColliderSlot& s, const btVector3& o, const btVector3& d, btScalar maxT,
             btScalar& t, btVector3& n) {
    btVector3 scale = s.scale;
    // The ray is divided by the scale below, so a flat axis is held at a tiny positive size to
    // avoid dividing by zero.
    scale.setMax(btVector3(1e-4f, 1e-4f, 1e-4f));
    const btVector3 from = o / scale;
    const btVector3 to = (o + d * maxT) / scale;
    TriangleHit hit(from, to);
    s.mesh->tree->performRaycast(&hit, from, to);
    if (!hit.hit) return false;
    // Scaling keeps proportions along a segment, so the fraction found in mesh space holds outside
    // it too: 0.25 with maxT 40 gives t = 10.
    t = hit.m_hitFraction * maxT;
    // Normals scale by the inverse of what points scale by; dividing keeps them perpendicular to a
    // surface stretched unevenly.
    n = (hit.hitNormal / scale).normalized();
    return true;
}

// The hull as the intersection of its face planes (outward normals): the ray enters where it has
// crossed every plane it meets from outside.
bool rayHull(const ColliderSlot& s, const btVector3& o, const btVector3& d, btScalar maxT,
             btScalar& t, btVector3& n) {
    // Bullet has this polyhedron only if the hull's polyhedral features were built; without it
    // there are no face planes and the part is not hit.
    const auto* hull = static_cast<const btConvexHullShape*>(s.shape)->getConvexPolyhedron();
    if (!hull) return false;
    // The ray is inside the hull between `enter` and `leave`. For a hull spanning x = 4 to 6 and a
    // ray from 0 along +x, the face at 4 gives enter = 4 and the face at 6 gives leave = 6, so t =
    // 4. Starting `leave` at maxT rejects hulls that begin beyond it.
    btScalar enter = -BT_LARGE_FLOAT;
    btScalar leave = maxT;
    btVector3 normal(0, 0, 0);
    for (int i = 0; i < hull->m_faces.size(); ++i) {
        const btScalar* plane = hull->m_faces[i].m_plane;
        const btVector3 pn(plane[0], plane[1], plane[2]);
        const btScalar dist = pn.dot(o) + plane[3];
        const btScalar denom = pn.dot(d);
        // Parallel to this face: the ray stays on one side of it for its whole length, so it
        // either misses the hull or the face sets no bound.
        if (std::abs(denom) < btScalar(1e-12)) {
            if (dist > 0) return false;
            continue;
        }
        const btScalar at = -dist / denom;
        if (denom < 0) {
            if (at > enter) {
                enter = at;
                normal = pn;
            }
        } else {
            leave = std::min(leave, at);
        }
        if (enter > leave) return false;
    }
    if (enter < 0 || enter > maxT) return false; // starts inside
    t = enter;
    n = normal;
    return true;
}

// The sphere of radius `radius` swept against a mesh or hull by Bullet's convex cast: close, not
// exact (the cast stops within its tolerance of the surface).
bool sweepConvexCast(const ColliderSlot& s, const btCollisionObject& object,
                     const btTransform& frame, const Ray& ray, btScalar radius, btScalar maxT,
                     btScalar& t, btVector3& n) {
    // Keeps the closest hit but skips contacts at the very start; returning the unchanged closest
    // fraction leaves the search as it was.
    struct Closest : btCollisionWorld::ClosestConvexResultCallback {
        Closest(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool world) override {
            // Touching at the start is overlap, which a cast does not report.
            if (r.m_hitFraction <= btScalar(1e-6)) return m_closestHitFraction;
            return ClosestConvexResultCallback::addSingleResult(r, world);
        }
    };
    const btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ray.from);
    const btTransform to(btQuaternion::getIdentity(), ray.from + ray.dir * maxT);
    Closest result(from.getOrigin(), to.getOrigin());
    // Bullet takes the object as mutable but only reads it.
    btCollisionWorld::objectQuerySingle(&sphere, from, to, const_cast<btCollisionObject*>(&object),
                                        s.shape, frame, result, 0);
    if (!result.hasHit()) return false;
    t = result.m_closestHitFraction * maxT;
    // Already in world axes, unlike the normals of the other tests, so intersect returns it
    // without rotating it.
    n = result.m_hitNormalWorld;
    return true;
}

// The ray (radius 0) or the swept sphere against one part, with the outward normal in world axes.
bool intersect(const ColliderSlot& s, const btCollisionObject& object, const btTransform& frame,
               const Ray& ray, btScalar radius, btScalar maxT, btScalar& t, btVector3& n) {
    const btMatrix3x3& basis = frame.getBasis();
    // A vector times a matrix multiplies by the transpose, which for a rotation is the inverse:
    // this takes the ray into the part's frame. The frame carries no scale, so t means the same
    // distance in both spaces.
    const btVector3 o = (ray.from - frame.getOrigin()) * basis;
    const btVector3 d = ray.dir * basis;
    btVector3 local;
    bool hit = false;
    switch (s.geometry.kind) {
    case ColliderGeometry::Kind::Box:
        // A box grown by a radius has rounded edges and corners, so a swept sphere needs its own
        // test and not just a ray against a larger box.
        hit = radius > 0 ? sphereBox(o, d, s.halfExtents, radius, maxT, t, local)
                         : rayBox(o, d, s.halfExtents, maxT, t, local);
        break;
    case ColliderGeometry::Kind::Sphere:
        // Sweeping a sphere against a sphere equals casting a ray against one with the radii
        // added: 0.5 against 1 is a ray against 1.5, and t is how far the centre travels. The
        // capsule works the same way.
        hit = raySphere(o, d, s.radius + radius, maxT, t, local);
        break;
    case ColliderGeometry::Kind::Capsule:
        hit = rayCapsule(o, d, s.radius + radius, s.halfSegment, s.geometry.direction, maxT, t,
                         local);
        break;
    case ColliderGeometry::Kind::Mesh:
        if (radius > 0) return sweepConvexCast(s, object, frame, ray, radius, maxT, t, n);
        hit =
            s.geometry.convex ? rayHull(s, o, d, maxT, t, local) : rayMesh(s, o, d, maxT, t, local);
        break;
    }
    if (hit) n = basis * local;
    return hit;
}

// A hit before conversion: `t` is the distance along the ray (of the sphere's centre in a sweep)
// and the normal is in world axes.
struct PartHit {
    ColliderSlot* slot;
    btScalar t;
    btVector3 normal;
};

// Tests the parts of each object the ray reaches, keeping the nearest hit or every hit.
struct RayWalk {
    RayWalk(const Ray& r, Accept a, bool all, btScalar sphere = 0)
        : ray(r), accept(a), everyHit(all), radius(sphere), limit(r.length) {}
    void process(const btBroadphaseProxy* proxy) {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto& record = *static_cast<const WorldObject*>(object->getUserPointer());
        const btTransform& pose = object->getWorldTransform();
        for (ColliderSlot* part : record.parts) {
            if (!accept(*part)) continue;
            // A body's parts sit at their own offsets within the compound, while any other
            // object's pose is already that of its part.
            const btTransform frame =
                record.kind == WorldObject::Kind::Body ? pose * part->offset : pose;
            btScalar t;
            btVector3 n;
            // When every hit is wanted the full length is used and `limit` never shrinks;
            // otherwise nothing past the nearest hit so far matters.
            if (!intersect(*part, *object, frame, ray, radius, everyHit ? ray.length : limit, t, n))
                continue;
            if (everyHit) {
                hits.push_back({part, t, n});
            } else if (!nearest.slot || t < limit) {
                // The first hit is taken even if it lies exactly at the ray's end, where t equals
                // limit. Later ones must be strictly nearer, so on a tie the earlier one stays.
                nearest = {part, t, n};
                limit = t;
            }
        }
    }
    Ray ray;
    Accept accept;
    bool everyHit;
    btScalar radius; // 0 for a ray, else the swept sphere's
    btScalar limit;
    PartHit nearest{nullptr, 0, btVector3(0, 0, 0)};
    std::vector<PartHit> hits; // every hit, when asked for
};

// Where the ray enters a box, if it does before `limit`.
bool entersBox(const btDbvtVolume& box, btScalar grow, const btVector3& from,
               const btVector3& inverse, btScalar limit, btScalar& t) {
    // Starting at 0 ignores what lies behind the origin, and makes a box that contains the origin
    // report t = 0. With a box from 4 to 6 on x, grow 0.5 and a ray from 0 along +x, the span
    // becomes 3.5 to 6.5 and t = 3.5.
    btScalar near = 0;
    btScalar far = limit;
    for (int i = 0; i < 3; ++i) {
        btScalar a = (box.Mins()[i] - grow - from[i]) * inverse[i];
        btScalar b = (box.Maxs()[i] + grow - from[i]) * inverse[i];
        // A negative direction meets the far side first, so the two crossings are put in order.
        if (a > b) std::swap(a, b);
        near = std::max(near, a);
        far = std::min(far, b);
        if (near > far) return false;
    }
    t = near;
    return true;
}

// For a swept sphere the point computed here is the sphere's centre at contact; sphereCast moves
// it onto the surface afterwards.
RaycastHit toHit(const Ray& ray, const PartHit& h) {
    RaycastHit hit;
    hit.distance = static_cast<float>(h.t);
    hit.point = fromBt(ray.from + ray.dir * h.t);
    hit.normal = fromBt(h.normal.normalized());
    hit.collider = h.slot->collider;
    return hit;
}

// Both broadphase trees, nearest nodes first (boxes grown by the swept sphere's radius); a node
// that starts beyond the nearest hit so far is not opened, so a long ray costs little more than a
// short one.
using RayStack = std::vector<std::pair<const btDbvtNode*, btScalar>>;

// An axis the ray does not move along gets a huge finite inverse instead of infinity: an origin
// exactly on a box face then gives 0 and not NaN, and an origin between the faces gets a span too
// wide to restrict anything. `walk.limit` carries over from one tree to the next, so a hit in the
// first also prunes the second.
void walkRay(const btDbvtBroadphase& broadphase, RayStack& stack, const Ray& ray, RayWalk& walk) {
    const btVector3& from = ray.from;
    const btScalar grow = walk.radius;
    btVector3 inverse;
    for (int i = 0; i < 3; ++i)
        inverse[i] = ray.dir[i] == 0 ? BT_LARGE_FLOAT : 1 / ray.dir[i];
    for (const btDbvt& tree : broadphase.m_sets) {
        btScalar t;
        if (!tree.m_root || !entersBox(tree.m_root->volume, grow, from, inverse, walk.limit, t))
            continue;
        stack.assign(1, {tree.m_root, t});
        while (!stack.empty()) {
            const auto [node, at] = stack.back();
            stack.pop_back();
            // The limit may have shrunk since this node was pushed, so its entry distance is
            // checked again.
            if (at > walk.limit) continue;
            if (node->isleaf()) {
                walk.process(static_cast<const btBroadphaseProxy*>(node->data));
                continue;
            }
            btScalar t0, t1;
            const bool hit0 =
                entersBox(node->childs[0]->volume, grow, from, inverse, walk.limit, t0);
            const bool hit1 =
                entersBox(node->childs[1]->volume, grow, from, inverse, walk.limit, t1);
            // The nearer child goes on top.
            if (hit0 && hit1 && t0 < t1) {
                stack.push_back({node->childs[1], t1});
                stack.push_back({node->childs[0], t0});
            } else {
                if (hit0) stack.push_back({node->childs[0], t0});
                if (hit1) stack.push_back({node->childs[1], t1});
            }
        }
    }
}

} // namespace

// Gives the nearest hit, or none for a ray that makeRay rejects. Calling prepare() first lets the
// query see transforms and colliders changed since the last step.
std::optional<RaycastHit> World::raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                         LayerMask mask, QueryTriggerInteraction triggers) {
    prepare();
    const auto ray = makeRay(origin, direction, maxDistance);
    if (!ray) return std::nullopt;
    const bool withTriggers = triggers == QueryTriggerInteraction::UseGlobal
                                  ? queriesHitTriggers_
                                  : triggers == QueryTriggerInteraction::Collide;
    RayWalk walk(*ray, {static_cast<std::uint32_t>(mask.value), withTriggers}, false);
    walkRay(broadphase_, rayStack_, *ray, walk);
    if (!walk.nearest.slot) return std::nullopt;
    return toHit(*ray, walk.nearest);
}

// Gives at most one hit per collider, nearest first, and an empty list for an unusable ray.
std::vector<RaycastHit> World::raycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                          LayerMask mask, QueryTriggerInteraction triggers) {
    prepare();
    std::vector<RaycastHit> out;
    const auto ray = makeRay(origin, direction, maxDistance);
    if (!ray) return out;
    const bool withTriggers = triggers == QueryTriggerInteraction::UseGlobal
                                  ? queriesHitTriggers_
                                  : triggers == QueryTriggerInteraction::Collide;
    RayWalk walk(*ray, {static_cast<std::uint32_t>(mask.value), withTriggers}, true);
    walkRay(broadphase_, rayStack_, *ray, walk);
    // The walk visits leaves in tree order, so hits need sorting; the serial breaks ties so that
    // equal distances come out in a fixed order.
    std::sort(walk.hits.begin(), walk.hits.end(), [](const PartHit& a, const PartHit& b) {
        return a.t != b.t ? a.t < b.t : a.slot->serial < b.slot->serial;
    });
    out.reserve(walk.hits.size());
    for (const PartHit& h : walk.hits)
        out.push_back(toHit(*ray, h));
    return out;
}

std::optional<RaycastHit> World::sphereCast(Vector3 origin, float radius, Vector3 direction,
                                            float maxDistance, LayerMask mask,
                                            QueryTriggerInteraction triggers) {
    // Written as a negation so that NaN, as well as zero and negative radii, falls back to a plain
    // ray. An infinite radius gets past this and is refused below.
    if (!(radius > 0)) return raycast(origin, direction, maxDistance, mask, triggers);
    prepare();
    const auto ray = makeRay(origin, direction, maxDistance);
    if (!ray || !std::isfinite(radius)) return std::nullopt;
    const bool withTriggers = triggers == QueryTriggerInteraction::UseGlobal
                                  ? queriesHitTriggers_
                                  : triggers == QueryTriggerInteraction::Collide;
    RayWalk walk(*ray, {static_cast<std::uint32_t>(mask.value), withTriggers}, false, radius);
    walkRay(broadphase_, rayStack_, *ray, walk);
    if (!walk.nearest.slot) return std::nullopt;
    RaycastHit hit = toHit(*ray, walk.nearest);
    // With radius 0.5 dropped from y = 10 onto a floor at 0, t is 9.5 and the centre stops at 0.5;
    // subtracting the upward normal times 0.5 puts the point at 0. The distance stays 9.5, the
    // centre's travel.
    hit.point -= hit.normal * radius; // where the sphere touches the collider
    return hit;
}

} // namespace platform::physics
