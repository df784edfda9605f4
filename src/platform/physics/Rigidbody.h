#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/RigidbodyConstraints.h"

#include <array>
#include <optional>

namespace platform {

namespace physics {
struct BodySlot;
class World;
} // namespace physics

// How addForce and addTorque read their vector: a force (mass divides it) or an acceleration
// applied over the step, or an impulse (mass divides it) or a velocity change applied at once.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

constexpr auto describe(ForceMode) {
    return std::array{EnumName<ForceMode>{"Force", ForceMode::Force},
                      EnumName<ForceMode>{"Acceleration", ForceMode::Acceleration},
                      EnumName<ForceMode>{"Impulse", ForceMode::Impulse},
                      EnumName<ForceMode>{"VelocityChange", ForceMode::VelocityChange}};
}

// A physics body: its object's transform follows the simulation (dynamic) or drives the body
// (kinematic). Colliders on its object and on descendants without a body of their own are its
// shape. Forces are gathered and applied in the next physics step; velocities set directly
// take effect at once. The centre of mass is the object's origin.
class Rigidbody final : public Component {
public:
    float mass() const { return mass_; }
    // At least 1e-7, as a body cannot be massless.
    void setMass(float mass);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool value);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool value);
    // Linear damping: each step scales the velocity by 1 / (1 + drag * step).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints constraints);

    // World-space units per second; radians per second about each world axis.
    Vector3 velocity() const;
    void setVelocity(Vector3 velocity);
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 velocity);

    // Ignored on kinematic bodies and on bodies that are not in the world (inactive).
    void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // Moves the body in the next step: a kinematic body travels there (pushing what it meets),
    // a dynamic one is placed there.
    void movePosition(Vector3 position);
    void moveRotation(Quaternion rotation);

    Vector3 position() const;
    Quaternion rotation() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics::World;
    friend void registerPhysicsTypes();

    struct Pending {
        Vector3 force;          // newtons, over the step
        Vector3 impulse;        // newton-seconds
        Vector3 torque;         // newton-metres, over the step
        Vector3 angularImpulse; // newton-metre-seconds
        Vector3 angularAcceleration;
        Vector3 angularVelocityChange;
        std::optional<Vector3> position;
        std::optional<Quaternion> rotation;
    };

    void changed();

    float mass_ = 1;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    Vector3 velocity_;        // while the body is not simulated
    Vector3 angularVelocity_; // while the body is not simulated
    Pending pending_;
    physics::BodySlot* slot_ = nullptr;
};

} // namespace platform
