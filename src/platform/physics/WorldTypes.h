#pragma once

// The physics world's records of its colliders and bodies; internal to the physics kit.

#include "platform/physics/Collider.h"

#include <btBulletDynamicsCommon.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class Rigidbody;
}

namespace platform::physics {

struct BodySlot;
struct ColliderSlot;

// Triangles shared by every mesh collider that uses them, with their Bullet tree.
struct MeshShape {
    std::shared_ptr<const MeshData> data;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> tree;
};

// What one Bullet collision object stands for; its user pointer.
struct WorldObject {
    enum class Kind { Static, Body, Attached };
    Kind kind = Kind::Static;
    btCollisionObject* object = nullptr;
    BodySlot* body = nullptr;         // the owning body (Body and Attached)
    std::vector<ColliderSlot*> parts; // a body's compound children by index; one otherwise
    std::uint32_t layers = 0;         // bits of the parts' layers
    std::uint32_t collidesWith = 0;   // layers any part may touch
    bool trigger = false;             // a Static or Attached trigger
    bool dynamic = false;             // a non-kinematic body
    bool inWorld = false;
};

// A collider in the world. Where it goes: nowhere (no usable shape), a static object, an object
// attached to its body (triggers and concave meshes), or a child of its body's compound shape.
struct ColliderSlot {
    enum class Role { None, Static, Attached, Child };

    Collider* collider = nullptr;
    std::uint64_t serial = 0; // join order: the order of trigger callbacks
    int layer = 0;
    int watch = -1;
    bool trigger = false;
    bool needsPlacement = true;
    bool reported = false; // a faulty mesh was reported

    ColliderGeometry geometry;
    std::shared_ptr<MeshShape> mesh;
    btVector3 scale{1, 1, 1}; // |lossy scale| the shape was built for
    // Scaled dimensions in the shape frame (object rotation, centred on `center`).
    btVector3 halfExtents{0, 0, 0};
    btScalar radius = 0;
    btScalar halfSegment = 0;
    std::unique_ptr<btCollisionShape> ownedShape;
    btCollisionShape* shape = nullptr;

    Role role = Role::None;
    BodySlot* owner = nullptr;
    int childIndex = -1;
    btTransform offset = btTransform::getIdentity(); // shape frame in the body frame (Child)

    WorldObject record; // Static and Attached
    std::unique_ptr<btCollisionObject> object;
};

struct BodySlot {
    Rigidbody* rigidbody = nullptr;
    int watch = -1;
    int depth = 0; // ancestors of its transform: write-back goes outermost first
    bool rebuild = true;
    // The centre of mass in the transform's frame: Bullet's body frame is the transform's pose
    // moved by it, and the compound's children sit around it.
    btVector3 centre{0, 0, 0};
    btScalar innerRadius = 0;                        // what continuous collision sweeps
    btTransform before = btTransform::getIdentity(); // body frame at the start of the step
    bool awake = true;                               // awake at the start of the step
    // The transform's pose before and after the last step, for the drawn pose.
    btTransform drawFrom = btTransform::getIdentity();
    btTransform drawTo = btTransform::getIdentity();
    bool drawValid = false;
    WorldObject record;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty; // the shape while the body has no solid collider
    std::vector<ColliderSlot*> children;
    std::vector<ColliderSlot*> attached;
};

} // namespace platform::physics
