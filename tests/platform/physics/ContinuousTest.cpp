#include "PhysicsFixture.h"

using namespace platform;
using namespace qmtest;

namespace {

class Continuous : public PhysicsFixture {
protected:
    // 20 small boxes (3 cm) released from 3 to 6.8 m above a surface whose top is at height 1,
    // spread so they never meet; returns how many ended below it.
    int dropsThrough(CollisionDetectionMode mode) {
        std::vector<Rigidbody*> drops;
        for (int i = 0; i < 20; ++i) {
            auto& c = box(
                "Drop", {-1.9f + 0.2f * static_cast<float>(i), 4 + 0.2f * static_cast<float>(i), 0},
                {0.03f, 0.03f, 0.03f});
            Rigidbody& rb = c.gameObject().addComponent<Rigidbody>();
            rb.setMass(0.05f);
            rb.setCollisionDetectionMode(mode);
            drops.push_back(&rb);
        }
        steps(150);
        int through = 0;
        for (Rigidbody* rb : drops) {
            if (rb->transform().position().y < 1) ++through;
            DestroyImmediate(&rb->gameObject());
        }
        return through;
    }
};

TEST_F(Continuous, SmallFastObjectsNeverPassThroughThinSurfaces) {
    struct Case {
        const char* surface;
        float thickness; // 0 for a mesh
    };
    // A rendered surface of 6 x 2 in quads of 0.25 (Bullet's contacts of a centimetre-sized box
    // against one triangle metres across are too imprecise to hold it).
    auto mesh = std::make_shared<MeshData>();
    constexpr int nx = 24, nz = 8;
    for (int z = 0; z <= nz; ++z)
        for (int x = 0; x <= nx; ++x)
            mesh->vertices.push_back(
                {-3 + 0.25f * static_cast<float>(x), 1, -1 + 0.25f * static_cast<float>(z)});
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            const int i = z * (nx + 1) + x;
            mesh->triangles.insert(mesh->triangles.end(),
                                   {i, i + nx + 1, i + nx + 2, i, i + nx + 2, i + 1});
        }
    const Case cases[] = {
        {"a shelf 2 cm thick", 0.02f},
        {"a table top 4 cm thick", 0.04f},
        {"a mesh surface", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface);
        if (c.thickness > 0)
            box("Surface", {0, 1 - c.thickness / 2, 0}, {6, c.thickness, 2});
        else
            object("Surface").addComponent<MeshCollider>().setMeshData(mesh);
        EXPECT_GT(dropsThrough(CollisionDetectionMode::Discrete), 0) << "the fault it guards";
        EXPECT_EQ(dropsThrough(CollisionDetectionMode::Continuous), 0);
        EXPECT_EQ(dropsThrough(CollisionDetectionMode::ContinuousDynamic), 0);
        DestroyImmediate(scene->find("Surface"));
    }
}

} // namespace
