#include "platform/core/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/World.h"

#include <cmath>

namespace platform::physics {
namespace {

btTransform poseOf(const Transform& t) {
    return btTransform(toBt(t.rotation()), toBt(t.position()));
}

bool sameTransform(const btTransform& a, const btTransform& b) {
    constexpr btScalar tolerance = 1e-6f;
    if ((a.getOrigin() - b.getOrigin()).length2() > tolerance * tolerance) return false;
    const btQuaternion qa = a.getRotation();
    const btQuaternion qb = b.getRotation();
    return std::abs(qa.dot(qb)) > 1 - tolerance;
}

} // namespace

btTransform World::frameOf(const ColliderSlot& slot) const {
    const Transform& t = slot.collider->transform();
    const Quaternion rotation = t.rotation();
    const Vector3 center = rotation * Vector3::scale(slot.geometry.center, t.lossyScale());
    return btTransform(toBt(rotation), toBt(t.position() + center));
}

void World::syncPoses(bool all) {
    if (!all) {
        if (!watch_.scan()) {
            structureDirty_ = true;
            return;
        }
        if (!watch_.anyMoved()) return;
    }
    for (const auto& [watch, body] : bodyWatches_)
        if (all || watch_.moved(watch)) placeBody(*body);
    for (const auto& [watch, slot] : colliderWatches_)
        if (slot->role != ColliderSlot::Role::None && (all || watch_.moved(watch)))
            placeCollider(*slot);
}

// Writing a body's transform places the body there; its velocity is kept.
void World::placeBody(BodySlot& slot) {
    if (!slot.body) return;
    const btTransform pose = poseOf(slot.rigidbody->transform());
    slot.body->setWorldTransform(pose);
    slot.body->setInterpolationWorldTransform(pose);
    if (slot.record.inWorld) world_.updateSingleAabb(slot.body.get());
}

void World::refreshLayers() {
    for (auto& c : colliders_) {
        ColliderSlot& slot = *c;
        const int layer = slot.collider->gameObject().layer();
        if (layer == slot.layer) continue;
        slot.layer = layer;
        if (slot.role == ColliderSlot::Role::None) continue;
        // Pairs are filtered when they form: leave and rejoin the broadphase.
        WorldObject& record =
            slot.role == ColliderSlot::Role::Child ? slot.owner->record : slot.record;
        updateRecordLayers(record);
        removeObject(record);
        addObject(record);
    }
}

void World::placeCollider(ColliderSlot& slot) {
    using Role = ColliderSlot::Role;
    WorldObject& record = slot.role == Role::Child ? slot.owner->record : slot.record;
    const Vector3 s = slot.collider->transform().lossyScale();
    const btVector3 scale(std::abs(s.x), std::abs(s.y), std::abs(s.z));
    const bool rescaled = (scale - slot.scale).length2() > btScalar(1e-12);
    if (rescaled) {
        if (slot.role == Role::Child) {
            slot.owner->rebuild = true;
            structureDirty_ = true;
            return;
        }
        removeObject(record);
        if (!buildShape(slot)) {
            unplace(slot);
            return;
        }
        slot.object->setCollisionShape(slot.shape);
        addObject(record);
    }
    // A part on the body's own object keeps its offset while its scale stays.
    if (slot.role == Role::Child &&
        &slot.collider->transform() == &slot.owner->rigidbody->transform())
        return;
    const btTransform frame = frameOf(slot);
    if (slot.role == Role::Child) {
        const btTransform offset = slot.owner->body->getWorldTransform().inverse() * frame;
        if (!sameTransform(offset, slot.offset)) {
            slot.offset = offset;
            slot.owner->compound->updateChildTransform(slot.childIndex, offset, true);
            if (record.inWorld) world_.updateSingleAabb(record.object);
        }
        return;
    }
    slot.object->setWorldTransform(frame);
    slot.object->setInterpolationWorldTransform(frame);
    if (record.inWorld) world_.updateSingleAabb(slot.object.get());
}

} // namespace platform::physics
