#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/World.h"

#include <cmath>

namespace platform {
namespace {

Vector3 absolute(Vector3 v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

} // namespace

void Collider::setIsTrigger(bool value) {
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* body = t->gameObject().getComponent<Rigidbody>();
            body && body->isActiveAndEnabled())
            return body;
    return nullptr;
}

void Collider::OnEnable() {
    engine().service<physics::World>().add(*this);
}

void Collider::OnDisable() {
    if (auto* world = physics::existingWorld()) world->remove(*this);
}

void Collider::shapeChanged() {
    if (!slot_) return;
    if (auto* world = physics::existingWorld()) world->shapeChanged(*this);
}

void BoxCollider::setCenter(Vector3 center) {
    center_ = center;
    shapeChanged();
}
void BoxCollider::setSize(Vector3 size) {
    size_ = size;
    shapeChanged();
}
ColliderGeometry BoxCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Box;
    g.center = center_;
    g.size = absolute(size_);
    return g;
}

void SphereCollider::setCenter(Vector3 center) {
    center_ = center;
    shapeChanged();
}
void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}
ColliderGeometry SphereCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Sphere;
    g.center = center_;
    g.radius = std::abs(radius_);
    return g;
}

void CapsuleCollider::setCenter(Vector3 center) {
    center_ = center;
    shapeChanged();
}
void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}
void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}
void CapsuleCollider::setDirection(int direction) {
    if (direction < 0 || direction > 2) return;
    direction_ = direction;
    shapeChanged();
}
ColliderGeometry CapsuleCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Capsule;
    g.center = center_;
    g.radius = std::abs(radius_);
    g.height = std::abs(height_);
    g.direction = direction_;
    if (direction_ < 0 || direction_ > 2) {
        logWarning("CapsuleCollider on \"" + gameObject().name() + "\": direction " +
                   std::to_string(direction_) + " is not 0 (x), 1 (y) or 2 (z); using 1");
        g.direction = 1;
    }
    return g;
}

void MeshCollider::setMesh(AssetPath mesh) {
    mesh_ = std::move(mesh);
    data_.reset();
    shapeChanged();
}
void MeshCollider::setMeshData(std::shared_ptr<const MeshData> data) {
    data_ = std::move(data);
    shapeChanged();
}
void MeshCollider::setConvex(bool convex) {
    convex_ = convex;
    shapeChanged();
}
ColliderGeometry MeshCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Mesh;
    g.meshAsset = mesh_;
    g.meshData = data_;
    g.convex = convex_;
    return g;
}

} // namespace platform
