#pragma once

// Conversions between the engine's maths and Bullet's, for the physics kit's own files. Both use
// the same component order and the same rotation algebra, so values map one to one.

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace platform::physics {

inline btVector3 toBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 fromBt(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion toBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion fromBt(const btQuaternion& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
            static_cast<float>(q.w())};
}

} // namespace platform::physics
