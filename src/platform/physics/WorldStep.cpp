#include "platform/core/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/World.h"

#include <algorithm>
#include <cmath>

namespace platform::physics {
namespace {

const WorldObject& recordOf(const btCollisionObject* object) {
    return *static_cast<const WorldObject*>(object->getUserPointer());
}

// Where a swept body is stopped short of what it would hit; below Bullet's contact distance.
constexpr btScalar kSweepGap = 0.005f; // metres

} // namespace

btTransform World::bodyFrame(const BodySlot& body, const btTransform& pose) const {
    return btTransform(pose.getBasis(), pose.getOrigin() + pose.getBasis() * body.centre);
}

btTransform World::transformPose(const BodySlot& body, const btTransform& frame) const {
    return btTransform(frame.getBasis(), frame.getOrigin() - frame.getBasis() * body.centre);
}

void World::step(float dt) {
    if (!(dt > 0)) return;
    sinceStep_ = std::max(0.0, sinceStep_ - static_cast<double>(dt));
    prepare();
    refreshLayers();

    for (const auto& owned : bodies_) {
        BodySlot& slot = *owned;
        if (!slot.body) continue;
        Rigidbody& rb = *slot.rigidbody;
        btRigidBody& body = *slot.body;
        auto& p = rb.pending_;
        if (p.position || p.rotation) {
            btTransform target = transformPose(slot, body.getWorldTransform());
            if (p.position) target.setOrigin(toBt(*p.position));
            if (p.rotation) target.setRotation(toBt(p.rotation->normalized()));
            target = bodyFrame(slot, target);
            body.activate(true);
            body.setWorldTransform(target);
            // A kinematic body keeps its old pose as the start of the travel: Bullet derives the
            // velocity that carries it there. A dynamic one is placed.
            if (!rb.isKinematic_) {
                body.setInterpolationWorldTransform(target);
                p.position.reset();
                p.rotation.reset();
            }
        }
        if (!rb.isKinematic_ && p.hasForces()) body.activate(true);
        slot.awake = body.isActive();
        slot.before = body.getWorldTransform();
        if (rb.isKinematic_ || !slot.awake) continue;
        // Frozen axes do not move, whatever velocity was set.
        body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
        body.applyCentralForce(toBt(p.force));
        body.applyCentralImpulse(toBt(p.impulse));
        body.applyTorque(toBt(p.torque));
        body.applyTorqueImpulse(toBt(p.angularImpulse));
        body.setAngularVelocity(body.getAngularVelocity() +
                                toBt(p.angularAcceleration * dt + p.angularVelocityChange) *
                                    body.getAngularFactor());
        // Drag as the engine defines it, exact for any value (Bullet's own damping is a power of
        // the step that rounds to a full stop in single precision for large drags).
        if (rb.drag_ > 0) body.setLinearVelocity(body.getLinearVelocity() / (1 + rb.drag_ * dt));
        if (rb.angularDrag_ > 0)
            body.setAngularVelocity(body.getAngularVelocity() / (1 + rb.angularDrag_ * dt));
        p.force = p.impulse = p.torque = p.angularImpulse = p.angularAcceleration =
            p.angularVelocityChange = {};
    }

    world_.stepSimulation(dt, 0, dt);
    sweepFastBodies();

    for (BodySlot* slot : writeOrder_)
        if (slot->body) writeBack(*slot);

    touchingPairs(touching_);
    triggers_.update(touching_);
}

// Bullet sweeps only bodies of one convex shape, and a body here is a compound: the world does
// it. A continuous body that moved more than its inner radius in the step is swept as a sphere of
// that radius from where it started; at the first solid surface in the way it is put back to
// where the sphere touches, keeping its velocity, and the next step's contact stops it.
void World::sweepFastBodies() {
    struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
        Sweep(const World& w, const WorldObject& self, const btVector3& from, const btVector3& to)
            : ClosestConvexResultCallback(from, to), world(w), me(self), motion(to - from) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const WorldObject& other = recordOf(object);
            return object->hasContactResponse() && !other.trigger && world.mayMeet(me, other);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
            const btVector3 normal =
                inWorld
                    ? r.m_hitNormalLocal
                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            if (normal.dot(motion) > 0) return m_closestHitFraction; // moving away from it
            return ClosestConvexResultCallback::addSingleResult(r, inWorld);
        }
        const World& world;
        const WorldObject& me;
        btVector3 motion;
    };
    for (const auto& owned : bodies_) {
        BodySlot& slot = *owned;
        const Rigidbody& rb = *slot.rigidbody;
        if (!slot.body || rb.isKinematic_ || !slot.awake ||
            rb.collisionDetectionMode_ == CollisionDetectionMode::Discrete || slot.innerRadius <= 0)
            continue;
        btRigidBody& body = *slot.body;
        const btVector3 from = slot.before.getOrigin();
        const btVector3 to = body.getWorldTransform().getOrigin();
        if ((to - from).length2() <= slot.innerRadius * slot.innerRadius) continue;
        const btSphereShape sphere(slot.innerRadius);
        Sweep sweep(*this, slot.record, from, to);
        world_.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                               btTransform(btQuaternion::getIdentity(), to), sweep);
        if (!sweep.hasHit()) continue;
        // A little short of touching: the next step's contacts see the surface ahead, and a
        // sweep that starts clear of it still finds it.
        const btScalar length = (to - from).length();
        const btScalar gap = std::min(slot.innerRadius * btScalar(0.25), kSweepGap);
        const btScalar fraction = std::max(btScalar(0), sweep.m_closestHitFraction - gap / length);
        btTransform clamped = body.getWorldTransform();
        clamped.setOrigin(from.lerp(to, fraction));
        body.setWorldTransform(clamped);
        body.setInterpolationWorldTransform(clamped);
        world_.updateSingleAabb(&body);
    }
}

void World::writeBack(BodySlot& slot) {
    Rigidbody& rb = *slot.rigidbody;
    btRigidBody& body = *slot.body;
    auto& p = rb.pending_;
    Transform& t = rb.transform();
    // Parts carried beside the body sleep and wake with it.
    const bool awake = body.isActive();
    for (ColliderSlot* part : slot.attached)
        if (part->object->isActive() != awake)
            part->object->forceActivationState(awake ? ACTIVE_TAG : ISLAND_SLEEPING);
    const bool moved = rb.isKinematic_ ? p.position || p.rotation : slot.awake || awake;
    if (!moved) {
        slot.drawFrom = slot.drawTo = transformPose(slot, body.getWorldTransform());
        return;
    }
    if (rb.isKinematic_) {
        p.position.reset();
        p.rotation.reset();
    } else {
        btTransform now = body.getWorldTransform();
        // Contacts may nudge a frozen axis by rounding; it stays exactly where it was.
        const btVector3 linear = body.getLinearFactor();
        btVector3 origin = now.getOrigin();
        for (int axis = 0; axis < 3; ++axis)
            if (linear[axis] == 0) origin[axis] = slot.before.getOrigin()[axis];
        now.setOrigin(origin);
        if (body.getAngularFactor().isZero()) now.setBasis(slot.before.getBasis());
        body.setWorldTransform(now);
    }
    const btTransform pose = transformPose(slot, body.getWorldTransform());
    t.setPositionAndRotation(fromBt(pose.getOrigin()), fromBt(pose.getRotation()));
    watch_.wrote(slot.watch);
    // What shares the body's transform is seen as already placed by the watch: place it now.
    for (ColliderSlot* part : slot.attached)
        if (&part->collider->transform() == &t) placeCollider(*part);
    slot.drawFrom = transformPose(slot, slot.before);
    slot.drawTo = pose;
    slot.drawValid = true;
}

ColliderSlot* World::partOf(const WorldObject& record, int index) const {
    if (record.parts.size() == 1) return record.parts.front();
    if (index >= 0 && static_cast<std::size_t>(index) < record.parts.size())
        return record.parts[static_cast<std::size_t>(index)];
    return nullptr;
}

void World::touchingPairs(std::vector<Triggers::Touch>& out) {
    out.clear();
    const int count = dispatcher_.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        const WorldObject& a = recordOf(m->getBody0());
        const WorldObject& b = recordOf(m->getBody1());
        if (!a.trigger && !b.trigger) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& point = m->getContactPoint(k);
            if (point.getDistance() > 0) continue;
            // A compound body names the child a point belongs to.
            ColliderSlot* pa = partOf(a, point.m_index0);
            ColliderSlot* pb = partOf(b, point.m_index1);
            if (pa && pb && layersCollide(pa->layer, pb->layer)) out.push_back({pa, pb});
        }
    }
}

} // namespace platform::physics
