#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/math/Vector3.h"
#include "platform/physics/MeshData.h"
#include "platform/physics/PhysicMaterial.h"

#include <memory>

namespace platform {

class Rigidbody;

namespace physics {
struct ColliderSlot;
class World;
} // namespace physics

// What a collider's shape is, in its object's local space (before the object's scale).
struct ColliderGeometry {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 size = Vector3::one; // box
    float radius = 0.5f;         // sphere, capsule
    float height = 2;            // capsule, end to end
    int direction = 1;           // capsule axis: 0 x, 1 y, 2 z
    AssetPath meshAsset;         // mesh, when no meshData is given
    std::shared_ptr<const MeshData> meshData;
    bool convex = false;
};

// A collision shape on a game object. Without a Rigidbody on its object or above it is static;
// otherwise it is part of the nearest such body. A trigger collides with nothing and reports
// OnTriggerEnter/OnTriggerExit instead. Enabling and disabling it adds it to and removes it from
// the physics world.
class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool value);
    // The nearest active Rigidbody on this object or its ancestors, or null.
    Rigidbody* attachedRigidbody() const;
    // Friction and bounce of this collider's contacts; a change acts from the next step.
    const PhysicMaterial& material() const { return material_; }
    void setMaterial(const PhysicMaterial& material) { material_ = material; }

    virtual ColliderGeometry geometry() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The shape's dimensions changed: the world rebuilds it before the next step or query.
    void shapeChanged();

private:
    friend class physics::World;
    friend void registerPhysicsTypes();

    bool isTrigger_ = false;
    PhysicMaterial material_;
    physics::ColliderSlot* slot_ = nullptr;
};

} // namespace platform
