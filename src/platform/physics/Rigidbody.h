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

// What the window draws of a body between fixed steps: the pose of the last step (None), a blend
// from the step before to the last one (Interpolate: smooth, one step behind) or the last pose
// carried on by the last step's motion (Extrapolate: current, overshoots at contacts). Physics
// state, transforms and queries always stay on the fixed step; see Physics::renderPose.
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

constexpr auto describe(RigidbodyInterpolation) {
    using I = RigidbodyInterpolation;
    return std::array{EnumName<I>{"None", I::None}, EnumName<I>{"Interpolate", I::Interpolate},
                      EnumName<I>{"Extrapolate", I::Extrapolate}};
}

// Whether a fast body is swept against what it could pass through in a step. Every mode but
// Discrete sweeps (the engine's three continuous names are kept for scene data).
enum class CollisionDetectionMode {
    Discrete,
    Continuous,
    ContinuousDynamic,
    ContinuousSpeculative
};

constexpr auto describe(CollisionDetectionMode) {
    using M = CollisionDetectionMode;
    return std::array{EnumName<M>{"Discrete", M::Discrete},
                      EnumName<M>{"Continuous", M::Continuous},
                      EnumName<M>{"ContinuousDynamic", M::ContinuousDynamic},
                      EnumName<M>{"ContinuousSpeculative", M::ContinuousSpeculative}};
}

// A centre of mass set by scene data or code, or none: the solid colliders' centroid.
struct CenterOfMassSetting {
    std::optional<Vector3> point;
};

template <> struct FieldCodec<CenterOfMassSetting> {
    // A point [x, y, z], or null for the colliders' centroid.
    static void read(CenterOfMassSetting& out, const Json& j, ReadContext& ctx) {
        if (j.is_null()) {
            out.point.reset();
            return;
        }
        Vector3 v;
        FieldCodec<Vector3>::read(v, j, ctx);
        out.point = v;
    }
    static std::string print(const CenterOfMassSetting& c) {
        return c.point ? FieldCodec<Vector3>::print(*c.point) : "automatic";
    }
};

// A physics body: its object's transform follows the simulation (dynamic) or drives the body
// (kinematic). Colliders on its object and on descendants without a body of their own are its
// shape. Forces are gathered and applied in the next physics step; velocities set directly
// take effect at once. The centre of mass is the volume-weighted centroid of the solid colliders
// unless set. A body at rest for a while sleeps: it costs nothing until it is touched, its
// transform is written, a force or velocity is given or it is woken.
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
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void setInterpolation(RigidbodyInterpolation value) { interpolation_ = value; }
    CollisionDetectionMode collisionDetectionMode() const { return collisionDetectionMode_; }
    void setCollisionDetectionMode(CollisionDetectionMode mode);

    // In the object's rotated frame, world units, from its origin: the set point, or the solid
    // colliders' centroid (the origin for a body without solid colliders or out of the world).
    Vector3 centerOfMass() const;
    void setCenterOfMass(Vector3 point);
    // Back to the colliders' centroid.
    void resetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    // A sleeping body is skipped by the simulation until something wakes it. False for a body
    // out of the world. Sleep also stops the body; both act at once.
    bool isSleeping() const;
    void wakeUp();
    void sleep();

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

        bool hasForces() const {
            const Vector3 zero;
            return force != zero || impulse != zero || torque != zero || angularImpulse != zero ||
                   angularAcceleration != zero || angularVelocityChange != zero;
        }
    };

    void changed();

    float mass_ = 1;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Discrete;
    CenterOfMassSetting centerOfMass_;
    Vector3 velocity_;        // while the body is not simulated
    Vector3 angularVelocity_; // while the body is not simulated
    Pending pending_;
    physics::BodySlot* slot_ = nullptr;
};

} // namespace platform
