#include "platform/physics/World.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace platform::physics {
namespace {

const WorldObject& recordOf(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return *static_cast<const WorldObject*>(object->getUserPointer());
}

// A body below the sleep speeds (WorldStructure.cpp) this long falls asleep.
constexpr btScalar kSleepDelay = 0.5f; // seconds: settled piles stop costing soon after landing

} // namespace

World* existingWorld() {
    return hasEngine() ? engine().findService<World>() : nullptr;
}

World::World(Engine& engine)
    : engine_(engine), layers_(engine), dispatcher_(&configuration_),
      world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
    filter_.world = this;
    world_.getPairCache()->setOverlapFilterCallback(&filter_);
    world_.setGravity(toBt(gravity_));
    // Static objects are updated when they move, not every step.
    world_.setForceUpdateAllAabbs(false);
    matrix_.fill(~0u);
    for (const auto& [a, b] : layers_.ignoredCollisions())
        ignoreLayerCollision(a, b, true);
    installContactMaterials();
    gDeactivationTime = kSleepDelay;
    system_ =
        engine.addSystem(FramePhase::PhysicsStep, [this] { step(engine_.time().fixedDeltaTime); });
    // The frame loop's accumulator, mirrored: it gains the frame's scaled time before the fixed
    // steps, loses a step per step, and is dropped after a frame that owed more than it ran.
    clockSystem_ = engine.addSystem(FramePhase::Input, [this] {
        const TimeState& t = engine_.time();
        if (sinceStep_ > t.fixedDeltaTime) sinceStep_ = 0;
        sinceStep_ += t.frameDeltaTime;
    });
}

World::~World() {
    engine_.removeSystem(system_);
    engine_.removeSystem(clockSystem_);
    for (auto& c : colliders_) {
        if (c->object) removeObject(c->record);
        c->collider->slot_ = nullptr;
    }
    for (auto& b : bodies_) {
        if (b->body) {
            b->rigidbody->velocity_ = fromBt(b->body->getLinearVelocity());
            b->rigidbody->angularVelocity_ = fromBt(b->body->getAngularVelocity());
            removeObject(b->record);
        }
        b->rigidbody->slot_ = nullptr;
    }
}

bool World::Filter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    return world->mayMeet(recordOf(a), recordOf(b));
}

bool World::mayMeet(const WorldObject& a, const WorldObject& b) const {
    if (!a.body && !b.body) return false; // static against static
    if (a.body == b.body) return false;   // parts of one body
    if ((a.layers & b.collidesWith) == 0) return false;
    if (a.trigger || b.trigger) return true;
    return a.dynamic || b.dynamic; // kinematic and static solids pass through each other
}

void World::add(Collider& collider) {
    if (collider.slot_) return;
    auto slot = std::make_unique<ColliderSlot>();
    slot->collider = &collider;
    slot->serial = nextSerial_++;
    slot->layer = collider.gameObject().layer();
    slot->trigger = collider.isTrigger();
    collider.slot_ = slot.get();
    colliders_.push_back(std::move(slot));
    structureDirty_ = true;
}

void World::remove(Collider& collider) {
    ColliderSlot* slot = collider.slot_;
    if (!slot) return;
    // Exits first, while the collider is still whole and in the world.
    triggers_.removed(*slot);
    BodySlot* owner = slot->role == ColliderSlot::Role::Child ? slot->owner : nullptr;
    unplace(*slot);
    if (owner) rebuildBody(*owner); // the compound must not keep the shape that goes now
    collider.slot_ = nullptr;
    std::erase_if(colliders_, [slot](const auto& c) { return c.get() == slot; });
    structureDirty_ = true;
}

void World::shapeChanged(Collider& collider) {
    if (!collider.slot_) return;
    collider.slot_->needsPlacement = true;
    structureDirty_ = true;
}

void World::add(Rigidbody& body) {
    if (body.slot_) return;
    auto slot = std::make_unique<BodySlot>();
    slot->rigidbody = &body;
    body.slot_ = slot.get();
    bodies_.push_back(std::move(slot));
    structureDirty_ = true;
}

void World::remove(Rigidbody& body) {
    BodySlot* slot = body.slot_;
    if (!slot) return;
    removeBody(*slot);
    body.slot_ = nullptr;
    std::erase_if(bodies_, [slot](const auto& b) { return b.get() == slot; });
    structureDirty_ = true;
}

void World::bodyChanged(Rigidbody& body) {
    BodySlot* slot = body.slot_;
    if (!slot || !slot->body) return;
    if (slot->record.dynamic == body.isKinematic()) {
        // Kinematic and dynamic bodies meet different things: rebuild so pairs are filtered anew.
        slot->rebuild = true;
        structureDirty_ = true;
        return;
    }
    applyBodySettings(*slot);
}

void World::massChanged(Rigidbody& body) {
    if (!body.slot_) return;
    body.slot_->rebuild = true;
    structureDirty_ = true;
}

btRigidBody* World::simulated(const Rigidbody& body) const {
    return body.slot_ ? body.slot_->body.get() : nullptr;
}

void World::setGravity(Vector3 gravity) {
    gravity_ = gravity;
    world_.setGravity(toBt(gravity));
}

void World::ignoreLayerCollision(int a, int b, bool ignore) {
    const auto ua = static_cast<std::size_t>(a);
    const auto ub = static_cast<std::size_t>(b);
    if (ignore) {
        matrix_[ua] &= ~(1u << b);
        matrix_[ub] &= ~(1u << a);
    } else {
        matrix_[ua] |= 1u << b;
        matrix_[ub] |= 1u << a;
    }
    // Pairs are filtered when they form, so every object is placed again.
    for (auto& c : colliders_)
        c->needsPlacement = true;
    for (auto& body : bodies_)
        body->rebuild = true;
    structureDirty_ = true;
}

void World::prepare() {
    // A scan that finds a new parent or a vanished transform asks for a rebuild, and a rebuild
    // ends with fresh poses; two rounds always settle.
    if (!structureDirty_ && seenWrites_ == Transform::latestChangeStamp()) return;
    for (int round = 0; round < 3; ++round) {
        if (structureDirty_)
            rebuildStructure();
        else
            syncPoses(false);
        if (!structureDirty_) break;
    }
    seenWrites_ = Transform::latestChangeStamp();
}

} // namespace platform::physics
