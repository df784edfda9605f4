#pragma once

#include "platform/physics/Collider.h"

namespace platform {

// A capsule around `center` along the local axis `direction` (0 x, 1 y, 2 z); `height` is end
// to end, caps included, so a height below twice the radius is a sphere.
class CapsuleCollider final : public Collider {
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 center);
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return direction_; }
    // Values outside 0 to 2 are ignored.
    void setDirection(int direction);

    ColliderGeometry geometry() const override;

private:
    friend void registerPhysicsTypes();
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

} // namespace platform
