#include "platform/math/Matrix4x4.h"

#include "MathAssertions.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

::testing::AssertionResult isIdentity(const Matrix4x4& m) {
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const float expected = row == column ? 1.0f : 0.0f;
            if (std::abs(m(row, column) - expected) > 1e-5f) {
                return ::testing::AssertionFailure()
                       << "element (" << row << ", " << column << ") is " << m(row, column);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

struct MatrixFixture : ::testing::Test {
    const Vector3 position{1, -2, 3};
    const Quaternion rotation = Quaternion::euler(30, 60, -20);
    const Vector3 scale{2, 0.5f, 3};
    const Matrix4x4 m = Matrix4x4::trs(position, rotation, scale);
};

TEST_F(MatrixFixture, TrsScalesThenRotatesThenTranslates) {
    const Vector3 p{0.5f, 4, -1};
    EXPECT_TRUE(near(m.multiplyPoint3x4(p), position + rotation * Vector3::scale(scale, p)));
    EXPECT_TRUE(near(m.multiplyPoint(p), position + rotation * Vector3::scale(scale, p)));
    EXPECT_TRUE(near(m.multiplyVector(p), rotation * Vector3::scale(scale, p)));
    EXPECT_TRUE(near(m.getPosition(), position));
    // Column-major: the translation is the last column.
    EXPECT_EQ(m.m[12], position.x);
    EXPECT_EQ(m.m[13], position.y);
    EXPECT_EQ(m.m[14], position.z);
    EXPECT_EQ(m(0, 3), position.x);
}

TEST_F(MatrixFixture, InverseUndoesAndProductAppliesRightFirst) {
    EXPECT_TRUE(isIdentity(m * m.inverse()));
    EXPECT_TRUE(isIdentity(m.inverse() * m));
    const Vector3 p{7, 8, -9};
    EXPECT_TRUE(near(m.inverse().multiplyPoint3x4(m.multiplyPoint3x4(p)), p));

    const Matrix4x4 parent = Matrix4x4::trs({10, 0, 0}, Quaternion::euler(0, 90, 0), Vector3::one);
    EXPECT_TRUE(
        near((parent * m).multiplyPoint3x4(p), parent.multiplyPoint3x4(m.multiplyPoint3x4(p))));
    EXPECT_TRUE(isIdentity(Matrix4x4::identity * Matrix4x4::identity));
}

TEST(Matrix4x4, SingularMatrixInvertsToZeroNotNaN) {
    const Matrix4x4 flat = Matrix4x4::trs({1, 2, 3}, Quaternion::identity, {1, 0, 1});
    const Matrix4x4 inverse = flat.inverse();
    for (const float v : inverse.m)
        EXPECT_EQ(v, 0.0f);
    for (const float v : Matrix4x4{}.inverse().m)
        EXPECT_EQ(v, 0.0f);
}

TEST(Matrix4x4, MultiplyPointDividesByW) {
    Matrix4x4 projective = Matrix4x4::identity;
    // w takes the z of the point, as in a camera projection.
    projective(3, 2) = 1;
    projective(3, 3) = 0;
    EXPECT_TRUE(near(projective.multiplyPoint({2, 4, 2}), {1, 2, 1}));
    // multiplyPoint3x4 ignores the bottom row.
    EXPECT_TRUE(near(projective.multiplyPoint3x4({2, 4, 2}), {2, 4, 2}));
}

} // namespace
} // namespace platform
