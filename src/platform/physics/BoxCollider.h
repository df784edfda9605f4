#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// A box of `size` around `center`, both in the object's local space.
class BoxCollider final : public Collider {
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 center);
    Vector3 size() const { return size_; }
    void setSize(Vector3 size);

    ColliderGeometry geometry() const override;

private:
    friend void registerPhysicsTypes();
    Vector3 center_;
    Vector3 size_ = Vector3::one;
};

} // namespace platform
