#include "platform/core/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/World.h"

#include <cmath>

namespace platform::physics {
namespace {

// Bullet's damping scales velocity by (1 - d)^dt; this d gives the engine's 1 / (1 + drag * dt).
btScalar dampingFor(float drag, float dt) {
    if (drag <= 0) return 0;
    return 1 - std::pow(1 + drag * dt, -1 / dt);
}

const WorldObject& recordOf(const btCollisionObject* object) {
    return *static_cast<const WorldObject*>(object->getUserPointer());
}

} // namespace

void World::step(float dt) {
    if (!(dt > 0)) return;
    prepare();
    refreshLayers();

    std::vector<btTransform> before(bodies_.size(), btTransform::getIdentity()); // dynamic poses
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        BodySlot& slot = *bodies_[i];
        if (!slot.body) continue;
        Rigidbody& rb = *slot.rigidbody;
        btRigidBody& body = *slot.body;
        auto& p = rb.pending_;
        btTransform target = body.getWorldTransform();
        if (p.position) target.setOrigin(toBt(*p.position));
        if (p.rotation) target.setRotation(toBt(p.rotation->normalized()));
        if (rb.isKinematic_) {
            // Only the world pose moves: Bullet derives the velocity that carries it there.
            if (p.position || p.rotation) body.setWorldTransform(target);
            continue;
        }
        if (p.position || p.rotation) {
            body.setWorldTransform(target);
            body.setInterpolationWorldTransform(target);
            p.position.reset();
            p.rotation.reset();
        }
        before[i] = body.getWorldTransform();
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
        body.setDamping(dampingFor(rb.drag_, dt), dampingFor(rb.angularDrag_, dt));
        p.force = p.impulse = p.torque = p.angularImpulse = p.angularAcceleration =
            p.angularVelocityChange = {};
    }

    world_.stepSimulation(dt, 0, dt);

    for (std::size_t i = 0; i < bodies_.size(); ++i)
        if (bodies_[i]->body) writeBack(*bodies_[i], before[i]);

    triggers_.update(touchingPairs());
}

void World::writeBack(BodySlot& slot, const btTransform& before) {
    Rigidbody& rb = *slot.rigidbody;
    btRigidBody& body = *slot.body;
    auto& p = rb.pending_;
    Transform& t = rb.transform();
    if (rb.isKinematic_) {
        if (!p.position && !p.rotation) return;
        p.position.reset();
        p.rotation.reset();
    } else {
        btTransform now = body.getWorldTransform();
        // Contacts may nudge a frozen axis by rounding; it stays exactly where it was.
        const btVector3 linear = body.getLinearFactor();
        btVector3 origin = now.getOrigin();
        for (int axis = 0; axis < 3; ++axis)
            if (linear[axis] == 0) origin[axis] = before.getOrigin()[axis];
        now.setOrigin(origin);
        if (body.getAngularFactor().isZero()) now.setBasis(before.getBasis());
        body.setWorldTransform(now);
    }
    const btTransform& pose = body.getWorldTransform();
    t.setPositionAndRotation(fromBt(pose.getOrigin()), fromBt(pose.getRotation()));
    watch_.wrote(slot.watch);
}

ColliderSlot* World::partOf(const WorldObject& record, int index) const {
    if (record.parts.size() == 1) return record.parts.front();
    if (index >= 0 && static_cast<std::size_t>(index) < record.parts.size())
        return record.parts[static_cast<std::size_t>(index)];
    return nullptr;
}

std::vector<Triggers::Touch> World::touchingPairs() {
    std::vector<Triggers::Touch> out;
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
    return out;
}

} // namespace platform::physics
