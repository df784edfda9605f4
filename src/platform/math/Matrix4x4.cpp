#include "platform/math/Matrix4x4.h"

#include "platform/math/GlmBridge.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace platform {

namespace {

// Both are column-major, so the sixteen floats map one to one.
glm::mat4 toGlm(const Matrix4x4& matrix) {
    return glm::make_mat4(matrix.m.data());
}

Matrix4x4 fromGlm(const glm::mat4& matrix) {
    Matrix4x4 result;
    std::copy_n(glm::value_ptr(matrix), 16, result.m.begin());
    return result;
}

} // namespace

Matrix4x4 Matrix4x4::trs(Vector3 position, Quaternion rotation, Vector3 scale) {
    const glm::mat4 translated = glm::translate(glm::mat4(1.0f), glmbridge::toGlm(position));
    const glm::mat4 rotated = translated * glm::mat4_cast(glmbridge::toGlm(rotation));
    return fromGlm(glm::scale(rotated, glmbridge::toGlm(scale)));
}

Matrix4x4 Matrix4x4::inverse() const {
    const glm::mat4 source = toGlm(*this);
    if (glm::determinant(source) == 0.0f) return Matrix4x4{};
    const Matrix4x4 result = fromGlm(glm::inverse(source));
    const bool finite =
        std::all_of(result.m.begin(), result.m.end(), [](float v) { return std::isfinite(v); });
    return finite ? result : Matrix4x4{};
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& rhs) const {
    return fromGlm(toGlm(*this) * toGlm(rhs));
}

Vector3 Matrix4x4::multiplyPoint(Vector3 point) const {
    const glm::vec4 p = toGlm(*this) * glm::vec4(point.x, point.y, point.z, 1.0f);
    return {p.x / p.w, p.y / p.w, p.z / p.w};
}

Vector3 Matrix4x4::multiplyPoint3x4(Vector3 point) const {
    const auto& e = *this;
    return {e(0, 0) * point.x + e(0, 1) * point.y + e(0, 2) * point.z + e(0, 3),
            e(1, 0) * point.x + e(1, 1) * point.y + e(1, 2) * point.z + e(1, 3),
            e(2, 0) * point.x + e(2, 1) * point.y + e(2, 2) * point.z + e(2, 3)};
}

Vector3 Matrix4x4::multiplyVector(Vector3 vector) const {
    const auto& e = *this;
    return {e(0, 0) * vector.x + e(0, 1) * vector.y + e(0, 2) * vector.z,
            e(1, 0) * vector.x + e(1, 1) * vector.y + e(1, 2) * vector.z,
            e(2, 0) * vector.x + e(2, 1) * vector.y + e(2, 2) * vector.z};
}

} // namespace platform
