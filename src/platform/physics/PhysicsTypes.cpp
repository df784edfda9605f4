#include "platform/physics/PhysicsTypes.h"

#include "platform/core/TypeBuilder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace platform {

void registerPhysicsTypes() {
    registerType<Rigidbody, Component>("Rigidbody")
        .field("mass", &Rigidbody::mass_)
        .field("drag", &Rigidbody::drag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("constraints", &Rigidbody::constraints_)
        .field("interpolation", &Rigidbody::interpolation_)
        .field("collisionDetectionMode", &Rigidbody::collisionDetectionMode_)
        .field("centerOfMass", &Rigidbody::centerOfMass_)
        .method("mass", &Rigidbody::setMass)
        .method("drag", &Rigidbody::setDrag)
        .method("angularDrag", &Rigidbody::setAngularDrag)
        .method("useGravity", &Rigidbody::setUseGravity)
        .method("isKinematic", &Rigidbody::setIsKinematic)
        .method("interpolation", &Rigidbody::setInterpolation)
        .method("collisionDetectionMode", &Rigidbody::setCollisionDetectionMode)
        .method("resetCenterOfMass", &Rigidbody::resetCenterOfMass)
        .method("wakeUp", &Rigidbody::wakeUp)
        .method("sleep", &Rigidbody::sleep)
        .property("isSleeping", [](const Rigidbody& r) { return r.isSleeping(); })
        .property("worldCenterOfMass", [](const Rigidbody& r) { return r.worldCenterOfMass(); })
        .property("renderPosition",
                  [](const Rigidbody& r) { return Physics::renderPose(r.transform()).position; })
        .property("velocity", [](const Rigidbody& r) { return r.velocity(); })
        .property("angularVelocity", [](const Rigidbody& r) { return r.angularVelocity(); })
        .property("position", [](const Rigidbody& r) { return r.position(); });

    registerType<Collider, Component>("Collider")
        .field("isTrigger", &Collider::isTrigger_)
        .field("material", &Collider::material_)
        .method("isTrigger", &Collider::setIsTrigger)
        .property("attachedRigidbody",
                  [](const Collider& c) { return Ref<Rigidbody>(c.attachedRigidbody()); });

    registerType<BoxCollider, Collider>("BoxCollider")
        .field("center", &BoxCollider::center_)
        .field("size", &BoxCollider::size_);

    registerType<SphereCollider, Collider>("SphereCollider")
        .field("center", &SphereCollider::center_)
        .field("radius", &SphereCollider::radius_);

    registerType<CapsuleCollider, Collider>("CapsuleCollider")
        .field("center", &CapsuleCollider::center_)
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);

    registerType<MeshCollider, Collider>("MeshCollider")
        .field("mesh", &MeshCollider::mesh_)
        .field("convex", &MeshCollider::convex_);
}

} // namespace platform
