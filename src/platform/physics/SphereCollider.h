#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// A sphere around `center`; the object's largest scale axis scales the radius.
class SphereCollider final : public Collider {
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 center);
    float radius() const { return radius_; }
    void setRadius(float radius);

    ColliderGeometry geometry() const override;

private:
    friend void registerPhysicsTypes();
    Vector3 center_;
    float radius_ = 0.5f;
};

} // namespace platform
