#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/World.h"

namespace platform {
namespace {

btRigidBody* simulated(const Rigidbody& rb) {
    auto* world = physics::existingWorld();
    return world ? world->simulated(rb) : nullptr;
}

} // namespace

void Rigidbody::OnEnable() {
    engine().service<physics::World>().add(*this);
}

void Rigidbody::OnDisable() {
    if (auto* world = physics::existingWorld()) world->remove(*this);
    pending_ = {};
}

void Rigidbody::changed() {
    if (!slot_) return;
    if (auto* world = physics::existingWorld()) world->bodyChanged(*this);
}

void Rigidbody::setMass(float mass) {
    mass_ = mass > 1e-7f ? mass : 1e-7f; // also for NaN
    changed();
}
void Rigidbody::setUseGravity(bool value) {
    useGravity_ = value;
    changed();
}
void Rigidbody::setIsKinematic(bool value) {
    isKinematic_ = value;
    changed();
}
void Rigidbody::setDrag(float drag) {
    drag_ = drag > 0 ? drag : 0;
}
void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = drag > 0 ? drag : 0;
}
void Rigidbody::setConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    changed();
}
void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode mode) {
    collisionDetectionMode_ = mode;
    changed();
}

Vector3 Rigidbody::centerOfMass() const {
    if (centerOfMass_.point) return *centerOfMass_.point;
    return slot_ ? physics::fromBt(slot_->centre) : Vector3::zero;
}
void Rigidbody::setCenterOfMass(Vector3 point) {
    centerOfMass_.point = point;
    if (auto* world = physics::existingWorld()) world->massChanged(*this);
}
void Rigidbody::resetCenterOfMass() {
    centerOfMass_.point.reset();
    if (auto* world = physics::existingWorld()) world->massChanged(*this);
}
Vector3 Rigidbody::worldCenterOfMass() const {
    return transform().position() + transform().rotation() * centerOfMass();
}

bool Rigidbody::isSleeping() const {
    const auto* body = simulated(*this);
    return body && !body->isActive();
}
void Rigidbody::wakeUp() {
    if (auto* body = simulated(*this)) body->activate(true);
}
void Rigidbody::sleep() {
    auto* body = simulated(*this);
    if (!body) return;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->forceActivationState(ISLAND_SLEEPING);
}

Vector3 Rigidbody::velocity() const {
    if (const auto* body = simulated(*this)) return physics::fromBt(body->getLinearVelocity());
    return velocity_;
}
void Rigidbody::setVelocity(Vector3 velocity) {
    velocity_ = velocity;
    if (auto* body = simulated(*this)) {
        body->setLinearVelocity(physics::toBt(velocity));
        if (velocity != Vector3::zero) body->activate(true);
    }
}
Vector3 Rigidbody::angularVelocity() const {
    if (const auto* body = simulated(*this)) return physics::fromBt(body->getAngularVelocity());
    return angularVelocity_;
}
void Rigidbody::setAngularVelocity(Vector3 velocity) {
    angularVelocity_ = velocity;
    if (auto* body = simulated(*this)) {
        body->setAngularVelocity(physics::toBt(velocity));
        if (velocity != Vector3::zero) body->activate(true);
    }
}

void Rigidbody::addForce(Vector3 force, ForceMode mode) {
    if (!slot_ || isKinematic_) return;
    wakeUp();
    switch (mode) {
    case ForceMode::Force:
        pending_.force += force;
        break;
    case ForceMode::Acceleration:
        pending_.force += force * mass_;
        break;
    case ForceMode::Impulse:
        pending_.impulse += force;
        break;
    case ForceMode::VelocityChange:
        pending_.impulse += force * mass_;
        break;
    }
}

void Rigidbody::addTorque(Vector3 torque, ForceMode mode) {
    if (!slot_ || isKinematic_) return;
    wakeUp();
    switch (mode) {
    case ForceMode::Force:
        pending_.torque += torque;
        break;
    case ForceMode::Acceleration:
        pending_.angularAcceleration += torque;
        break;
    case ForceMode::Impulse:
        pending_.angularImpulse += torque;
        break;
    case ForceMode::VelocityChange:
        pending_.angularVelocityChange += torque;
        break;
    }
}

void Rigidbody::movePosition(Vector3 position) {
    if (!slot_) return;
    pending_.position = position;
    wakeUp();
}
void Rigidbody::moveRotation(Quaternion rotation) {
    if (!slot_) return;
    pending_.rotation = rotation;
    wakeUp();
}

Vector3 Rigidbody::position() const {
    return transform().position();
}
Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}

} // namespace platform
