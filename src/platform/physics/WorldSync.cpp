#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/World.h"

#include <algorithm>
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

// A body's transform written within this of where the last step left it has not been moved.
constexpr btScalar kWrittenSince = 1e-4f; // metres; far above the write-back's rounding

bool nearlySamePosition(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() <= kWrittenSince * kWrittenSince;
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

// Writing a body's transform places the body there and wakes it; its velocity is kept.
void World::placeBody(BodySlot& slot) {
    if (!slot.body) return;
    const btTransform pose = poseOf(slot.rigidbody->transform());
    const btTransform frame = bodyFrame(slot, pose);
    // A sleeping body placed where it already is (the world catching up after a rebuild) sleeps on.
    if (!sameTransform(frame, slot.body->getWorldTransform())) slot.body->activate(true);
    slot.body->setWorldTransform(frame);
    slot.body->setInterpolationWorldTransform(frame);
    // Moved away from where the step left it: a teleport, drawn where it is. Writes that keep the
    // position (a turn, a height follow that finds the same floor) keep the blend.
    if (!nearlySamePosition(pose, slot.drawTo)) slot.drawValid = false;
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

double World::renderBlend() const {
    const float fixed = engine_.time().fixedDeltaTime;
    return fixed > 0 ? std::clamp(sinceStep_ / fixed, 0.0, 1.0) : 1.0;
}

RenderPose World::renderPose(const Transform& t) const {
    const RenderPose world{t.position(), t.rotation()};
    const Transform* owner = &t;
    const Rigidbody* rb = nullptr;
    for (; owner; owner = owner->parent())
        if (rb = owner->gameObject().getComponent<Rigidbody>(); rb && rb->slot_) break;
    if (!owner || rb->interpolation_ == RigidbodyInterpolation::None) return world;
    const BodySlot& slot = *rb->slot_;
    if (!slot.drawValid) return world;
    const btTransform actual = poseOf(*owner);
    const btTransform& from = slot.drawFrom;
    const btTransform& to = slot.drawTo;
    // A position written since the step is a teleport, drawn where it was written.
    if (!nearlySamePosition(actual, to)) return world;
    const auto alpha = static_cast<btScalar>(renderBlend());
    btTransform drawn;
    if (rb->interpolation_ == RigidbodyInterpolation::Interpolate) {
        drawn.setOrigin(from.getOrigin().lerp(to.getOrigin(), alpha));
        drawn.setRotation(from.getRotation().slerp(to.getRotation(), alpha));
    } else {
        // Carried on by the last step's motion.
        drawn.setOrigin(to.getOrigin() + (to.getOrigin() - from.getOrigin()) * alpha);
        const Quaternion turn = fromBt(to.getRotation() * from.getRotation().inverse());
        drawn.setRotation(toBt(Quaternion::slerpUnclamped(Quaternion::identity, turn,
                                                          static_cast<float>(alpha))) *
                          to.getRotation());
    }
    // The drawn pose differs from the step's as a rigid move, which also carries what is below.
    const btTransform move = drawn * to.inverse();
    const btTransform own(toBt(world.rotation), toBt(world.position));
    const btTransform out = move * own;
    return {fromBt(out.getOrigin()), fromBt(out.getRotation()).normalized()};
}

} // namespace platform::physics
