#pragma once

// Conversions between our types and glm, for the .cpp files of this folder only; glm stays out
// of the public headers.

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace platform::glmbridge {

inline glm::vec3 toGlm(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 fromGlm(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
// glm's constructor takes w first.
inline glm::quat toGlm(Quaternion q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}
inline Quaternion fromGlm(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}

} // namespace platform::glmbridge
