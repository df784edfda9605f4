#include "platform/desktop/ViewMath.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace platform::desktop {
namespace {

// An eye at the origin looking along +z, 60 degrees high, 16:9, from 0.1 m to 100 m.
Matrix4x4 eyeAtOrigin() {
    return perspective(60, 16.f / 9, 0.1f, 100) * viewMatrix(Vector3::zero, Quaternion::identity);
}

// Whether a world point lies inside the clip volume of a view-projection.
bool inClipVolume(const Matrix4x4& vp, Vector3 p) {
    float clip[4];
    for (int r = 0; r < 4; ++r)
        clip[r] = vp(r, 0) * p.x + vp(r, 1) * p.y + vp(r, 2) * p.z + vp(r, 3);
    return std::abs(clip[0]) < clip[3] && std::abs(clip[1]) < clip[3] &&
           std::abs(clip[2]) < clip[3];
}

const Bounds kUnitCube = boundsOf({{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}});

TEST(ViewMath, BoundsAreTheBoxRoundTheVertices) {
    const Bounds b = boundsOf({{1, 2, 3}, {-1, 0, 5}, {0, 4, 4}});
    EXPECT_EQ(b.centre, (Vector3{0, 2, 4}));
    EXPECT_EQ(b.halfExtent, (Vector3{1, 2, 1}));
    EXPECT_TRUE(outside(frustumOf(eyeAtOrigin()), Matrix4x4::identity, boundsOf({})))
        << "a mesh without vertices draws nothing";
}

TEST(ViewMath, WhatTheViewCannotSeeIsOutside) {
    const Frustum view = frustumOf(eyeAtOrigin());
    struct Case {
        const char* what;
        Matrix4x4 model;
        bool outside;
    };
    const Case cases[] = {
        {"ahead", Matrix4x4::trs({0, 0, 5}, Quaternion::identity, Vector3::one), false},
        {"behind the eye", Matrix4x4::trs({0, 0, -5}, Quaternion::identity, Vector3::one), true},
        {"round the eye", Matrix4x4::identity, false},
        {"beyond the far plane", Matrix4x4::trs({0, 0, 101}, Quaternion::identity, Vector3::one),
         true},
        {"across the far plane", Matrix4x4::trs({0, 0, 100.4f}, Quaternion::identity, Vector3::one),
         false},
        // The cubes reach from 4.5 m to 5.5 m ahead, where the top edge is 2.6 m to 3.2 m up.
        {"above the view", Matrix4x4::trs({0, 4, 5}, Quaternion::identity, Vector3::one), true},
        {"across the top edge", Matrix4x4::trs({0, 3.3f, 5}, Quaternion::identity, Vector3::one),
         false},
        {"left of the view", Matrix4x4::trs({-7, 0, 5}, Quaternion::identity, Vector3::one), true},
        // The left edge is 4.6 m to 5.6 m away. A plank 10 m long, lying across: scaled along x,
        // then turned a quarter about y so it points from the eye's side into the view.
        {"a turned plank reaching into view",
         Matrix4x4::trs({-6, 0, 5}, Quaternion::euler(0, 90, 0), {10, 0.1f, 0.1f}), false},
        {"the same plank unturned",
         Matrix4x4::trs({-12, 0, 5}, Quaternion::identity, {10, 0.1f, 0.1f}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outside(view, c.model, kUnitCube), c.outside) << c.what;

    const Frustum box = frustumOf(orthographic(9, 0, 60));
    EXPECT_FALSE(
        outside(box, Matrix4x4::trs({8.9f, 0, -30}, Quaternion::identity, Vector3::one), kUnitCube))
        << "the light's box, an eye looking along its -z";
    EXPECT_TRUE(
        outside(box, Matrix4x4::trs({10, 0, -30}, Quaternion::identity, Vector3::one), kUnitCube));
}

TEST(ViewMath, ACasterIsLeftOutWhenItsShadowMissesTheView) {
    const Frustum view = frustumOf(eyeAtOrigin());
    const Vector3 down{0, -60, 0}; // the sun straight overhead
    struct Case {
        const char* what;
        Vector3 at;
        Vector3 shadow;
        bool outside;
    };
    const Case cases[] = {
        {"in view", {0, 0, 5}, down, false},
        {"above the view, its shadow falling into it", {0, 6, 5}, down, false},
        {"behind the eye, its shadow falling behind it too", {0, 0, -5}, down, true},
        {"behind the eye, a low sun throwing its shadow ahead", {0, 0, -5}, {0, -10, 60}, false},
        {"left of the view, the sun behind it", {-9, 0, 5}, {-60, -10, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shadowOutside(view, Matrix4x4::trs(c.at, Quaternion::identity, Vector3::one),
                                kUnitCube, c.shadow, 0.04f),
                  c.outside)
            << c.what;
    // The margin widens the box: a cube about 0.9 m left of the view is kept by a 2 m one.
    const Matrix4x4 nearTheEdge = Matrix4x4::trs({-7, 0, 5}, Quaternion::identity, Vector3::one);
    EXPECT_TRUE(shadowOutside(view, nearTheEdge, kUnitCube, {-60, 0, 0}, 0));
    EXPECT_FALSE(shadowOutside(view, nearTheEdge, kUnitCube, {-60, 0, 0}, 2));
    EXPECT_TRUE(shadowOutside(view, Matrix4x4::identity, boundsOf({}), down, 1));
}

// Never outside while some point of the box is seen, under turned, scaled and sheared models.
TEST(ViewMath, OutsideIsNeverWrongAboutWhatIsSeen) {
    const Matrix4x4 vp = eyeAtOrigin();
    const Frustum view = frustumOf(vp);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    int seen = 0, left = 0;
    for (int i = 0; i < 2000; ++i) {
        const Matrix4x4 parent =
            Matrix4x4::trs({unit(random) * 8, unit(random) * 6, 6 + unit(random) * 6},
                           Quaternion::euler(unit(random) * 180, unit(random) * 180, 0),
                           {1 + unit(random) * 0.9f, 1 + unit(random) * 0.9f, 1});
        const Matrix4x4 model =
            parent * Matrix4x4::trs(Vector3::zero, Quaternion::euler(0, 0, unit(random) * 90),
                                    {1 + unit(random) * 0.9f, 0.3f, 1});
        bool visible = false;
        for (int s = 0; s < 64 && !visible; ++s) {
            const Vector3 local{unit(random) * 0.5f, unit(random) * 0.5f, unit(random) * 0.5f};
            visible = inClipVolume(vp, model.multiplyPoint3x4(local));
        }
        const bool out = outside(view, model, kUnitCube);
        EXPECT_FALSE(visible && out) << "box " << i << " is seen";
        seen += visible;
        left += out;
    }
    EXPECT_GT(seen, 200);
    EXPECT_GT(left, 200) << "the test reaches both sides";
}

} // namespace
} // namespace platform::desktop
