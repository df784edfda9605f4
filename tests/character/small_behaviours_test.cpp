#include "character/ASMethods.h"
#include "character/Align.h"
#include "character/CharacterAbility.h"
#include "character/Curve.h"
#include "character/MinMax.h"
#include "character/RagDoll.h"
#include "character/SkinMeshToMesh.h"
#include "character/SmallBehavioursTypes.h"
#include "character/Swiming.h"
#include "platform/animation/Animator.h"
#include "platform/core/Find.h"
#include "platform/core/Time.h"
#include "platform/core/TypeBuilder.h"
#include "platform/rendering/RenderingTypes.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <fstream>
#include <gmock/gmock.h>
#include <random>

using namespace platform;
using AS::ASMethods;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

// Holds a MinMax so that scene data can set one.
struct RangeHolder : Component {
    MinMax range{2, 5};
};

// Stands in for any component type searched by GetClosestTranfrom (colliders among them).
struct Marker : Component {};

class SmallBehaviours : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerRenderingTypes();
        registerSmallBehaviourTypes();
        registerType<RangeHolder, Component>("RangeHolder").field("range", &RangeHolder::range);
    }

    LoadResult loadObjects(const std::string& objects) {
        // A file per load: parsed documents are cached by path.
        const auto file = data.path() / ("Small" + std::to_string(++loads) + ".scene.json");
        std::ofstream(file) << R"({ "scene": "Small", "objects": )" << objects << " }\n";
        return engine->scenes().loadNow(file.string(), LoadSceneMode::Additive);
    }
    int loads = 0;

    Transform& makeTransform(const std::string& name, Vector3 position,
                             Quaternion rotation = Quaternion::identity) {
        Transform& t = engine->createGameObject(name).transform();
        t.setPositionAndRotation(position, rotation);
        return t;
    }
};

float angleBetween(Quaternion a, Quaternion b) {
    return Quaternion::angle(a, b);
}

} // namespace

TEST(Damp, FollowsTheExponentialFactorAndStopsAtItsEnds) {
    struct Case {
        float source, target, speed, dt, expected;
    };
    const Case cases[] = {
        {3, 10, 5, 0, 3},                                // no time passes
        {3, 10, 1e6f, 1, 10},                            // long past settling
        {3, 10, 2, 0.5f, 3 + 7 * (1 - std::exp(-1.0f))}, // the documented factor
        {10, -4, 1, 0.25f, 10 - 14 * (1 - std::exp(-0.25f))},
        {3, 10, -2, 0.5f, 3}, // a negative speed never moves away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.source << " -> " << c.target << " speed " << c.speed << " dt " << c.dt);
        EXPECT_FLOAT_EQ(ASMethods::Damp(c.source, c.target, c.speed, c.dt), c.expected);
        const Vector3 v = ASMethods::Damp(Vector3{c.source, -c.source, 0},
                                          Vector3{c.target, -c.target, 0}, c.speed, c.dt);
        EXPECT_FLOAT_EQ(v.x, c.expected);
        EXPECT_FLOAT_EQ(v.y, -c.expected);
        EXPECT_FLOAT_EQ(v.z, 0);
    }
}

TEST(Damp, NeverPassesTarget) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> value(-1e6f, 1e6f);
    std::uniform_real_distribution<float> rate(0, 1e4f);
    for (int i = 0; i < 20000; ++i) {
        const float a = value(gen);
        const float b = value(gen);
        const float r = ASMethods::Damp(a, b, rate(gen), rate(gen));
        ASSERT_GE(r, std::min(a, b)) << a << " -> " << b;
        ASSERT_LE(r, std::max(a, b)) << a << " -> " << b;
    }
}

TEST(MinMaxRange, ClampsAndDrawsWithinItsBounds) {
    const MinMax range(2, 5);
    EXPECT_EQ(range.Clamp(7), 5);
    EXPECT_EQ(range.Clamp(1), 2);
    EXPECT_EQ(range.Clamp(3.5f), 3.5f);
    EXPECT_EQ(range.Clamp(2), 2);
    EXPECT_EQ(range.Clamp(5), 5);

    MinMax edited;
    edited.Min(-1);
    edited.Max(1);
    EXPECT_EQ(edited.min, -1);
    EXPECT_EQ(edited.Max(), 1);
}

TEST_F(SmallBehaviours, MinMaxRandomValueStaysInRange) {
    const MinMax range(2, 5);
    float low = 5, high = 2;
    for (int i = 0; i < 2000; ++i) {
        const float v = range.RandomValue();
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 5);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_LT(low, 2.1f);
    EXPECT_GT(high, 4.9f);
    EXPECT_EQ(MinMax(3, 3).RandomValue(), 3);
}

TEST_F(SmallBehaviours, AlignCopiesTheWorldPoseAcrossHierarchies) {
    Transform& parentA = makeTransform("A", {5, 0, 0}, Quaternion::euler(0, 90, 0));
    parentA.setLocalScale({2, 2, 2});
    Transform& parentB = makeTransform("B", {-3, 1, 4}, Quaternion::euler(10, -40, 5));
    Transform& target = makeTransform("Target", {0, 0, 0});
    target.setParent(&parentA);
    Transform& to = makeTransform("To", {1, 2, 3}, Quaternion::euler(20, 30, 40));
    to.setParent(&parentB);

    ASMethods::Align(target, to);
    EXPECT_EQ(target.position(), to.position());
    EXPECT_EQ(target.rotation(), to.rotation());
    EXPECT_EQ(target.parent(), &parentA);

    // The component's operation, as a scene event reaches it; an unset target is skipped.
    Transform& mover = makeTransform("Mover", {0, 0, 0});
    Align& align = mover.gameObject().addComponent<Align>();
    const MethodInfo* op = types::find("Align")->findMethod("AlignTransform");
    ASSERT_NE(op, nullptr);
    Value arg;
    arg.kind = ArgKind::Object;
    op->invoke(align, arg);
    EXPECT_EQ(mover.position(), Vector3::zero);
    arg.object = &to;
    op->invoke(align, arg);
    EXPECT_EQ(mover.position(), to.position());
    EXPECT_EQ(mover.rotation(), to.rotation());
}

TEST_F(SmallBehaviours, LookAtTurnsAboutTheVerticalAxisOnly) {
    struct Case {
        const char* name;
        Vector3 target;
    };
    const Case cases[] = {
        {"level", {3, 0, 4}},
        {"above", {3, 50, 4}},
        {"below", {-3, -50, -4}},
        {"behind", {0, 2, -1}},
        {"steeply above", {1e-3f, 1e3f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = makeTransform(c.name, {0, 0, 0}, Quaternion::euler(30, 10, 20));
        ASMethods::LookAt(c.target, t);
        EXPECT_EQ(t.up(), Vector3::up);
        const Vector3 flat = Vector3{c.target.x, 0, c.target.z}.normalized();
        EXPECT_EQ(t.forward(), flat);
    }

    // Straight above there is no heading to take, so the transform keeps its own.
    const Quaternion tilted = Quaternion::euler(30, 10, 20);
    Transform& t = makeTransform("overhead", {1, 0, 1}, tilted);
    ASMethods::LookAt({1, 9, 1}, t);
    EXPECT_EQ(t.rotation(), tilted);
}

TEST_F(SmallBehaviours, SmoothedLookAtEasesByTheFrameTime) {
    frames(1, 0.1f);
    ASSERT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    Transform& t = makeTransform("t", {0, 0, 0});
    const Quaternion goal = Quaternion::lookRotation({1, 0, 0});

    ASMethods::LookAt({10, 5, 0}, t, 5);
    EXPECT_NEAR(angleBetween(t.rotation(), goal), 90 * std::exp(-0.5f), 0.01f);
    EXPECT_EQ(t.up(), Vector3::up);

    ASMethods::LookAt({10, 5, 0}, t, 0);
    EXPECT_NEAR(angleBetween(t.rotation(), goal), 90 * std::exp(-0.5f), 0.01f);
}

TEST_F(SmallBehaviours, GetClosestTranfromPicksTheNearestAndKeepsTheFirstOfATie) {
    Transform& a = makeTransform("a", {1, 0, 0});
    Transform& b = makeTransform("b", {-1, 0, 0});
    Transform& c = makeTransform("c", {0, 0, 5});
    Transform& origin = makeTransform("origin", {0, 0, 0});

    const std::vector<Ref<Transform>> refs{c, a, b};
    EXPECT_EQ(ASMethods::GetClosestTranfrom(refs, origin), &a);
    EXPECT_EQ(ASMethods::GetClosestTranfrom(std::vector<Ref<Transform>>{c, b, a}, origin), &b);
    EXPECT_EQ(ASMethods::GetClosestTranfrom(refs, Vector3{0, 0, 4}), &c);
    EXPECT_EQ(ASMethods::GetClosestTranfrom(std::vector<Ref<Transform>>{}, origin), nullptr);

    // A destroyed or unset element is passed over.
    Transform& nearest = makeTransform("nearest", {0, 0, 0.1f});
    const std::vector<Ref<Transform>> withGone{c, nearest, nullptr, a};
    DestroyImmediate(&nearest.gameObject());
    EXPECT_EQ(ASMethods::GetClosestTranfrom(withGone, origin), &a);

    // Any component type, as colliders are searched: the result is the component's transform.
    Marker& ma = a.gameObject().addComponent<Marker>();
    Marker& mc = c.gameObject().addComponent<Marker>();
    const std::vector<Marker*> markers{&mc, &ma};
    EXPECT_EQ(ASMethods::GetClosestTranfrom(markers, origin), &a);
}

TEST(BoolCondition, SelectsByTheCondition) {
    EXPECT_EQ(ASMethods::BoolCondition<std::string>(true, "p", "n"), "p");
    EXPECT_EQ(ASMethods::BoolCondition(false, 1.5f, 2.5f), 2.5f);
}

TEST_F(SmallBehaviours, RagDollSwitchesTheAnimatorOffOnceItsTimeHasPassed) {
    GameObject& go = engine->createGameObject("Doll");
    Animator& animator = go.addComponent<Animator>();
    RagDoll& doll = go.addComponent<RagDoll>();

    frames(1);
    EXPECT_GE(doll.time, 1);
    EXPECT_LE(doll.time, 4);

    const float dt = 1.f / 30.f;
    while (doll.counter + dt <= doll.time) {
        frames(1, dt);
        ASSERT_TRUE(animator.enabled()) << "counter " << doll.counter << " time " << doll.time;
    }
    frames(1, dt);
    EXPECT_GT(doll.counter, doll.time);
    EXPECT_FALSE(animator.enabled());

    // Something switching it back on is overruled the next frame.
    animator.setEnabled(true);
    frames(1, dt);
    EXPECT_FALSE(animator.enabled());
}

TEST_F(SmallBehaviours, RagDollPassingItsTimeInOneFrameActsInThatFrame) {
    GameObject& go = engine->createGameObject("Doll");
    Animator& animator = go.addComponent<Animator>();
    go.addComponent<RagDoll>();
    Time::setTimeScale(20);
    frames(1, 0.25f); // 5 scaled seconds, past any drawn time
    EXPECT_FALSE(animator.enabled());

    // Without an animator there is nothing to switch off, and nothing fails.
    engine->createGameObject("Bare").addComponent<RagDoll>();
    frames(1, 0.25f);
}

TEST_F(SmallBehaviours, RagDollTimesAreDrawnPerDoll) {
    std::vector<RagDoll*> dolls;
    for (int i = 0; i < 8; ++i)
        dolls.push_back(&engine->createGameObject("Doll").addComponent<RagDoll>());
    frames(1);
    for (RagDoll* d : dolls) {
        EXPECT_GE(d->time, 1);
        EXPECT_LE(d->time, 4);
    }
    EXPECT_NE(dolls[0]->time, dolls[1]->time);
}

TEST_F(SmallBehaviours, ConvertBakesAStaticCopyAndRemovesItself) {
    GameObject& parent = engine->createGameObject("Rig");
    parent.transform().setPositionAndRotation({1, 2, 3}, Quaternion::euler(0, 45, 0));
    GameObject& source = engine->createGameObject("Body");
    source.transform().setParent(&parent.transform());
    source.transform().setLocalPosition({0, 1, 0});

    auto& skinned = source.addComponent<SkinnedMeshRenderer>();
    skinned.sharedMesh = std::make_shared<Mesh>();
    skinned.sharedMesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    skinned.sharedMesh->normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    skinned.sharedMesh->uv = {{0, 0}, {1, 0}, {0, 1}};
    skinned.sharedMesh->triangles = {0, 1, 2};
    auto skin = std::make_shared<Material>();
    skin->setName("Skin");
    skin->color = {1, 0.5f, 0.25f, 1};
    skinned.materials = {skin, nullptr};

    SkinMeshToMesh& converter = source.addComponent<SkinMeshToMesh>();
    converter.skinmesh = &skinned;
    converter.Convert();

    EXPECT_EQ(source.getComponent<SkinMeshToMesh>(), nullptr);
    EXPECT_EQ(source.getComponent<SkinnedMeshRenderer>(), &skinned);

    GameObject* baked = findGameObject("SkinMeshToMesh");
    ASSERT_NE(baked, nullptr);
    EXPECT_EQ(baked->transform().parent(), nullptr);
    EXPECT_EQ(baked->transform().position(), source.transform().position());
    EXPECT_EQ(baked->transform().rotation(), source.transform().rotation());

    auto* filter = baked->getComponent<MeshFilter>();
    auto* renderer = baked->getComponent<MeshRenderer>();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(filter->mesh, nullptr);
    EXPECT_NE(filter->mesh, skinned.sharedMesh);
    EXPECT_EQ(filter->mesh->vertices, skinned.sharedMesh->vertices);
    EXPECT_EQ(filter->mesh->normals, skinned.sharedMesh->normals);
    EXPECT_EQ(filter->mesh->uv, skinned.sharedMesh->uv);
    EXPECT_EQ(filter->mesh->triangles, skinned.sharedMesh->triangles);

    // The bake is a snapshot: later edits of the skinned mesh do not reach it.
    skinned.sharedMesh->vertices[0] = {9, 9, 9};
    EXPECT_EQ(filter->mesh->vertices[0], Vector3::zero);

    ASSERT_EQ(renderer->materials.size(), 2u);
    ASSERT_NE(renderer->materials[0], nullptr);
    EXPECT_NE(renderer->materials[0], skin);
    EXPECT_EQ(renderer->materials[0]->name(), "Skin");
    EXPECT_EQ(renderer->materials[0]->color, skin->color);
    EXPECT_EQ(renderer->materials[1], nullptr);
    skin->color = {0, 0, 0, 1};
    EXPECT_EQ(renderer->materials[0]->color, (Color{1, 0.5f, 0.25f, 1}));
}

TEST_F(SmallBehaviours, ConvertWithoutASkinnedMeshReportsAndChangesNothing) {
    GameObject& source = engine->createGameObject("Body");
    SkinMeshToMesh& converter = source.addComponent<SkinMeshToMesh>();
    converter.Convert();
    EXPECT_TRUE(log.contains(LogLevel::Error, "no skinned mesh renderer"));
    EXPECT_EQ(findGameObject("SkinMeshToMesh"), nullptr);
    EXPECT_EQ(source.getComponent<SkinMeshToMesh>(), &converter);
}

TEST_F(SmallBehaviours, SceneDataSetsTheComponentsAndRenderingParts) {
    const auto result = loadObjects(R"([
      { "id": "spawn", "name": "Spawn", "position": [1, 2, 3], "rotation": [0, 90, 0] },
      { "id": "hero", "name": "Hero", "components": [
        { "type": "Align" },
        { "type": "RagDoll", "counter": 0.5 },
        { "type": "Curve", "points": [[0, 0, 0], [1, 2, 3]] },
        { "type": "RangeHolder", "range": { "min": 3, "max": 8 } },
        { "type": "SkinnedMeshRenderer", "bones": [{ "ref": "spawn" }],
          "sharedMesh": { "name": "Body", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
                          "uv": [[0, 0], [1, 0], [0, 1]], "triangles": [0, 1, 2] },
          "materials": [{ "name": "Skin", "color": [1, 0, 0] }, null] },
        { "type": "SkinMeshToMesh", "skinmesh": { "ref": "hero" } } ] }
    ])");
    ASSERT_TRUE(result.ok()) << testing::PrintToString(result.errors);
    GameObject* hero = result.scene->find("Hero");
    ASSERT_NE(hero, nullptr);

    EXPECT_EQ(hero->getComponent<RagDoll>()->counter, 0.5f);
    EXPECT_EQ(hero->getComponent<Curve>()->points, (std::vector<Vector3>{{0, 0, 0}, {1, 2, 3}}));
    EXPECT_EQ(hero->getComponent<RangeHolder>()->range.min, 3);
    EXPECT_EQ(hero->getComponent<RangeHolder>()->range.max, 8);

    auto* skinned = hero->getComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skinned->sharedMesh, nullptr);
    EXPECT_EQ(skinned->sharedMesh->name(), "Body");
    EXPECT_EQ(skinned->sharedMesh->triangleCount(), 1);
    ASSERT_EQ(skinned->bones.size(), 1u);
    EXPECT_EQ(skinned->bones[0].get(), &result.scene->find("Spawn")->transform());
    ASSERT_EQ(skinned->materials.size(), 2u);
    EXPECT_EQ(skinned->materials[0]->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(skinned->materials[1], nullptr);

    auto* converter = hero->getComponent<SkinMeshToMesh>();
    EXPECT_EQ(converter->skinmesh.get(), skinned);
    types::find("SkinMeshToMesh")->findMethod("Convert")->invoke(*converter, Value{});
    EXPECT_EQ(hero->getComponent<SkinMeshToMesh>(), nullptr);
    ASSERT_NE(findGameObject("SkinMeshToMesh"), nullptr);
    EXPECT_EQ(findGameObject("SkinMeshToMesh")->getComponent<MeshFilter>()->mesh->vertexCount(), 3);

    const MethodInfo* align = types::find("Align")->findMethod("AlignTransform");
    Value arg;
    arg.kind = ArgKind::Object;
    arg.object = &result.scene->find("Spawn")->transform();
    align->invoke(*hero->getComponent<Align>(), arg);
    EXPECT_EQ(hero->transform().position(), (Vector3{1, 2, 3}));
}

TEST_F(SmallBehaviours, BadRenderingAndRangeDataIsReportedWhereItIs) {
    struct Case {
        const char* component;
        const char* error;
    };
    const Case cases[] = {
        {R"({ "type": "MeshFilter", "mesh": { "vertices": [[0,0,0],[1,0,0],[0,1,0]],
             "triangles": [0, 1, 5] } })",
         "/objects/0/components/0/mesh/triangles/2: index 5 is outside the 3 vertices"},
        {R"({ "type": "MeshFilter", "mesh": { "vertices": [[0,0,0],[1,0,0],[0,1,0]],
             "triangles": [0, -1, 2] } })",
         "/objects/0/components/0/mesh/triangles/1: index -1 is outside the 3 vertices"},
        {R"({ "type": "MeshFilter", "mesh": { "vertices": [[0,0,0],[1,0,0]],
             "triangles": [0, 1] } })",
         "/objects/0/components/0/mesh/triangles: 2 indices do not make whole triangles"},
        {R"({ "type": "MeshFilter", "mesh": { "vertices": [[0,0,0],[1,0,0]],
             "normals": [[0,1,0]] } })",
         "/objects/0/components/0/mesh/normals: 1 normals entries for 2 vertices"},
        {R"({ "type": "MeshFilter", "mesh": { "vertices": [[0,0,0]], "uv": [[0,0],[1,1]] } })",
         "/objects/0/components/0/mesh/uv: 2 uv entries for 1 vertices"},
        {R"({ "type": "MeshFilter", "mesh": { "verts": [] } })",
         "/objects/0/components/0/mesh/verts: unknown field \"verts\""},
        {R"({ "type": "MeshFilter", "mesh": [1, 2] })",
         "/objects/0/components/0/mesh: expected a mesh object or null"},
        {R"({ "type": "MeshRenderer", "materials": [{ "name": "A", "colour": [1,1,1] }] })",
         "/objects/0/components/0/materials/0/colour: unknown field \"colour\""},
        {R"({ "type": "MeshRenderer", "materials": ["Skin"] })",
         "/objects/0/components/0/materials/0: expected a material object or null"},
        {R"({ "type": "RangeHolder", "range": { "min": 1, "mx": 2 } })",
         "/objects/0/components/0/range/mx: unknown field \"mx\""},
        {R"({ "type": "Renderer" })",
         "/objects/0/components/0/type: Renderer cannot be added to an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        const auto result = loadObjects(
            std::string(R"([{ "id": "x", "name": "X", "components": [)") + c.component + "] }]");
        EXPECT_FALSE(result.ok());
        EXPECT_THAT(result.errors, Contains(HasSubstr(c.error)));
    }
}

namespace {

// Shows what Init stored.
struct RecordingAbility : CharacterAbility {
    Transform* transform() const { return m_Transform.get(); }
    Animator* animator() const { return m_Animator.get(); }
    CharacterController* controller() const { return m_Controller.get(); }
};

} // namespace

TEST_F(SmallBehaviours, AbilitiesKeepTheirPartsAndSwimingSaysSo) {
    GameObject& go = engine->createGameObject("Swimmer");
    Animator& animator = go.addComponent<Animator>();
    auto& controller = go.addComponent<CharacterController>();

    log.clear();
    RecordingAbility ability;
    ability.Init(&go.transform(), &animator, &controller);
    EXPECT_EQ(ability.transform(), &go.transform());
    EXPECT_EQ(ability.animator(), &animator);
    EXPECT_EQ(ability.controller(), &controller);
    ability.Move();
    EXPECT_TRUE(log.lines().empty());

    Swiming swiming;
    CharacterAbility& asBase = swiming;
    asBase.Init(&go.transform(), &animator, &controller);
    asBase.Move();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
    EXPECT_EQ(log.lines()[0].text, "Swiming");

    DestroyImmediate(&animator);
    EXPECT_EQ(ability.animator(), nullptr);
}
