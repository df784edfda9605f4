// Friction and bounce of each contact point from the materials of the two colliders that meet.
// Bullet calls this for every point it adds or refreshes, that is every step for the pairs it
// simulates, so a material change or a pair starting to slide is seen at the next step.

#include "platform/physics/BulletConvert.h"
#include "platform/physics/World.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <algorithm>

namespace platform::physics {
namespace {

// Contacts sliding slower than this hold by static friction.
constexpr btScalar kStaticSlipSpeed = 0.01f; // m/s, below what a walking speed ever rounds to

const PhysicMaterial kDefaultMaterial{};

const PhysicMaterial& materialOf(const btCollisionObject* object, int index) {
    const auto* record = static_cast<const WorldObject*>(object->getUserPointer());
    if (!record) return kDefaultMaterial;
    const ColliderSlot* part = nullptr;
    if (record->parts.size() == 1)
        part = record->parts.front();
    else if (index >= 0 && static_cast<std::size_t>(index) < record->parts.size())
        part = record->parts[static_cast<std::size_t>(index)];
    return part ? part->collider->material() : kDefaultMaterial;
}

btVector3 velocityAt(const btCollisionObject* object, const btVector3& point) {
    const btRigidBody* body = btRigidBody::upcast(object);
    if (!body) return {0, 0, 0};
    return body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition());
}

bool onContact(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
               const btCollisionObjectWrapper* b, int, int indexB) {
    const btCollisionObject* objectA = a->getCollisionObject();
    const btCollisionObject* objectB = b->getCollisionObject();
    const PhysicMaterial& ma = materialOf(objectA, indexA);
    const PhysicMaterial& mb = materialOf(objectB, indexB);
    const btVector3 relative = velocityAt(objectA, point.getPositionWorldOnA()) -
                               velocityAt(objectB, point.getPositionWorldOnB());
    const btVector3& n = point.m_normalWorldOnB;
    const btVector3 slip = relative - n * relative.dot(n);
    const bool sliding = slip.length2() > kStaticSlipSpeed * kStaticSlipSpeed;
    const float fa = std::max(0.f, sliding ? ma.dynamicFriction : ma.staticFriction);
    const float fb = std::max(0.f, sliding ? mb.dynamicFriction : mb.staticFriction);
    point.m_combinedFriction = combine(fa, ma.frictionCombine, fb, mb.frictionCombine);
    point.m_combinedRestitution = std::clamp(
        combine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine), 0.f, 1.f);
    return true;
}

} // namespace

void installContactMaterials() {
    gContactAddedCallback = &onContact;
}

} // namespace platform::physics
