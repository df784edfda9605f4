#include "PhysicsFixture.h"
#include "platform/core/SceneManager.h"

#include <cmath>
#include <gmock/gmock.h>

using namespace platform;
using namespace qmtest;

namespace {

constexpr float kDegrees = 0.017453292f;

class Materials : public PhysicsFixture {};

TEST(MaterialCombine, TheLaterModeOfTheTwoSidesDecides) {
    using C = PhysicMaterialCombine;
    struct Case {
        C a, b;
        float expected; // for the values 0.2 and 0.8
    };
    const Case cases[] = {
        {C::Average, C::Average, 0.5f},    {C::Minimum, C::Average, 0.2f},
        {C::Average, C::Minimum, 0.2f},    {C::Multiply, C::Minimum, 0.16f},
        {C::Maximum, C::Multiply, 0.8f},   {C::Minimum, C::Maximum, 0.8f},
        {C::Multiply, C::Multiply, 0.16f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(combine(0.2f, c.a, 0.8f, c.b), c.expected, 1e-6f)
            << enumName(c.a) << " with " << enumName(c.b);
}

// A box held against a wall by a velocity set every step, as the character motor does, at an
// angle a from the wall's normal: with no friction it slides at v sin a; with the default
// material (friction 0.6) at v (sin a - 0.6 cos a), which is a stop up to 31 degrees.
TEST_F(Materials, ABodyPressedIntoAWallSlidesAlongIt) {
    struct Case {
        float angle;
        bool frictionless;
    };
    const Case cases[] = {{20, true},  {30, true},  {45, true},
                          {20, false}, {30, false}, {45, false}};
    constexpr float speed = 2;
    PhysicMaterial frictionless;
    frictionless.dynamicFriction = frictionless.staticFriction = 0;
    frictionless.frictionCombine = PhysicMaterialCombine::Minimum;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + (c.frictionless ? " frictionless" : " default"));
        box("Wall", {0, 0, -0.5f}, {40, 4, 1}); // its face at z = 0, facing +z
        auto& collider = box("Mover", {0, 0, 0.31f}, {0.6f, 0.6f, 0.6f});
        if (c.frictionless) collider.setMaterial(frictionless);
        Rigidbody& rb = collider.gameObject().addComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.setConstraints(RigidbodyConstraints::FreezeRotation);
        const Vector3 v{speed * std::sin(c.angle * kDegrees), 0,
                        -speed * std::cos(c.angle * kDegrees)};
        for (int i = 0; i < 10; ++i) { // into contact
            rb.setVelocity(v);
            steps(1);
        }
        const float start = rb.transform().position().x;
        for (int i = 0; i < 50; ++i) {
            rb.setVelocity(v);
            steps(1);
        }
        const float along = (rb.transform().position().x - start) / (50 * fixedStep);
        const float sin = std::sin(c.angle * kDegrees);
        const float expected =
            c.frictionless ? speed * sin
                           : std::max(0.f, speed * (sin - 0.6f * std::cos(c.angle * kDegrees)));
        EXPECT_NEAR(along, expected, 0.03f * speed);
        EXPECT_NEAR(rb.transform().position().z, 0.3f, 0.02f) << "held at the wall";
        DestroyImmediate(scene->find("Wall"));
        DestroyImmediate(&rb.gameObject());
    }
}

// A box on a slope of 20 degrees (tan 20 = 0.36) holds by static friction and slides by dynamic.
TEST_F(Materials, StaticFrictionHoldsOnASlopeAndDynamicFrictionActsWhileSliding) {
    struct Case {
        const char* name;
        float staticFriction, dynamicFriction;
        bool slides;
    };
    const Case cases[] = {
        {"holds", 0.5f, 0.5f, false},
        {"held by static friction only", 0.5f, 0.1f, false},
        {"too little static friction", 0.2f, 0.2f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& slope = object("Slope", {0, 0, 0});
        slope.transform().setEulerAngles({0, 0, 20});
        slope.addComponent<BoxCollider>().setSize({20, 1, 4});
        PhysicMaterial m;
        m.staticFriction = c.staticFriction;
        m.dynamicFriction = c.dynamicFriction;
        m.frictionCombine = PhysicMaterialCombine::Minimum;
        GameObject& crate = object("Crate", {0, 0, 0}, 0, &slope.transform());
        crate.transform().setLocalPosition({0, 1, 0}); // resting on it
        crate.transform().setParent(nullptr);
        crate.addComponent<BoxCollider>().setMaterial(m);
        crate.addComponent<Rigidbody>();
        const Vector3 start = crate.transform().position();
        steps(100);
        const float moved = Vector3::distance(crate.transform().position(), start);
        if (c.slides)
            EXPECT_GT(moved, 1);
        else
            EXPECT_LT(moved, 0.05f);
        DestroyImmediate(&slope);
        DestroyImmediate(&crate);
    }
}

TEST_F(Materials, BouncinessCombinesLikeFriction) {
    struct Case {
        float bounciness;
        PhysicMaterialCombine combine;
        float minRise, maxRise;
    };
    // Dropped from 1 m onto a floor of bounciness 0.
    const Case cases[] = {
        {1, PhysicMaterialCombine::Maximum, 0.8f, 1.05f},
        {1, PhysicMaterialCombine::Average, 0.15f, 0.35f}, // half the speed: a quarter the height
        {1, PhysicMaterialCombine::Minimum, 0, 0.02f},
        {0, PhysicMaterialCombine::Average, 0, 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bounciness) + " " + std::string(enumName(c.combine)));
        floor();
        GameObject& ball = object("Ball", {0, 1.25f, 0});
        PhysicMaterial m;
        m.bounciness = c.bounciness;
        m.bounceCombine = c.combine;
        auto& sphere = ball.addComponent<SphereCollider>();
        sphere.setRadius(0.25f);
        sphere.setMaterial(m);
        ball.addComponent<Rigidbody>();
        float lowest = 10;
        float rise = 0;
        bool landed = false;
        for (int i = 0; i < 150; ++i) {
            steps(1);
            const float y = ball.transform().position().y - 0.25f;
            if (!landed && y < 0.05f) landed = true;
            if (landed) {
                lowest = std::min(lowest, y);
                rise = std::max(rise, y);
            }
        }
        ASSERT_TRUE(landed);
        EXPECT_GE(rise, c.minRise);
        EXPECT_LE(rise, c.maxRise);
        DestroyImmediate(scene->find("Floor"));
        DestroyImmediate(&ball);
    }
}

TEST_F(Materials, ComeFromSceneData) {
    writeAsset("scenes/Mat.scene.json", R"({ "scene": "Mat", "objects": [
        { "id": "a", "name": "A", "components": [ { "type": "CapsuleCollider",
          "material": { "dynamicFriction": 0, "staticFriction": 0.1, "bounciness": 0.5,
                        "frictionCombine": "Minimum", "bounceCombine": "Maximum" } } ] },
        { "id": "b", "name": "B", "components": [ { "type": "BoxCollider" } ] } ] })");
    auto r = engine->scenes().loadNow((assets.path() / "scenes/Mat.scene.json").string(),
                                      LoadSceneMode::Additive);
    ASSERT_TRUE(r.scene) << ::testing::PrintToString(r.errors);
    const PhysicMaterial& a = r.scene->find("A")->getComponent<CapsuleCollider>()->material();
    EXPECT_EQ(a.dynamicFriction, 0);
    EXPECT_EQ(a.staticFriction, 0.1f);
    EXPECT_EQ(a.bounciness, 0.5f);
    EXPECT_EQ(a.frictionCombine, PhysicMaterialCombine::Minimum);
    EXPECT_EQ(a.bounceCombine, PhysicMaterialCombine::Maximum);
    const PhysicMaterial& b = r.scene->find("B")->getComponent<BoxCollider>()->material();
    EXPECT_EQ(b.dynamicFriction, 0.6f) << "the default material";
    EXPECT_EQ(b.frictionCombine, PhysicMaterialCombine::Average);

    writeAsset("scenes/Bad.scene.json", R"({ "scene": "Bad", "objects": [
        { "id": "a", "name": "A", "components": [ { "type": "BoxCollider",
          "material": { "frictionCombine": "Least" } } ] } ] })");
    r = engine->scenes().loadNow((assets.path() / "scenes/Bad.scene.json").string(),
                                 LoadSceneMode::Additive);
    EXPECT_FALSE(r.scene);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_THAT(r.errors[0],
                ::testing::HasSubstr("/objects/0/components/0/material/frictionCombine"));
}

} // namespace
