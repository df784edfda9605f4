#include "AnimationFixture.h"
#include "platform/core/AssetDatabase.h"
#include "platform/core/SceneManager.h"

#include <fstream>

using namespace platform;

namespace qmtest {
namespace {

using ControllerTest = AnimationFixture;

// A minimal valid document with one extra piece spliced in.
std::string withState(const std::string& stateExtra, const std::string& params = "") {
    return R"({ "parameters": [ { "name": "f", "type": "float" }, { "name": "i", "type": "int" },
                  { "name": "b", "type": "bool" }, { "name": "t", "type": "trigger" } )" +
           params + R"( ],
       "layers": [ { "name": "Base", "states": [ { "name": "Idle" },
                     { "name": "Other" )" +
           stateExtra + R"( } ] } ] })";
}

struct BadCase {
    const char* what;
    std::string json;
    const char* pointer;
    const char* message;
};

TEST_F(ControllerTest, RejectsBadDocumentsWithLocatedErrors) {
    const BadCase cases[] = {
        {"no layers", R"({ "parameters": [] })", "", "missing \"layers\""},
        {"empty states", R"({ "layers": [ { "name": "L", "states": [] } ] })", "/layers/0/states",
         "at least one state"},
        {"unknown key", withState(R"(, "lenght": 2)"), "/layers/0/states/1/lenght",
         "unknown key \"lenght\""},
        {"zero length", withState(R"(, "length": 0)"), "/layers/0/states/1/length",
         "at least 0.001"},
        {"duplicate parameter", withState("", R"(, { "name": "f", "type": "bool" })"),
         "/parameters/4/name", "duplicate parameter \"f\""},
        {"unknown parameter type", withState("", R"(, { "name": "v", "type": "vector" })"),
         "/parameters/4/type", "unknown parameter type \"vector\""},
        {"transition to nowhere",
         withState(R"(, "transitions": [ { "to": "Nowhere", "exitTime": 1 } ])"),
         "/layers/0/states/1/transitions/0/to", "no state \"Nowhere\""},
        {"transition without trigger", withState(R"(, "transitions": [ { "to": "Idle" } ])"),
         "/layers/0/states/1/transitions/0", "needs \"conditions\" or an \"exitTime\""},
        {"equals on a float",
         withState(
             R"(, "transitions": [ { "to": "Idle", "conditions": [ { "parameter": "f", "mode": "equals", "threshold": 1 } ] } ])"),
         "/layers/0/states/1/transitions/0/conditions/0/mode", "needs an int"},
        {"ifNot on a trigger",
         withState(
             R"(, "transitions": [ { "to": "Idle", "conditions": [ { "parameter": "t", "mode": "ifNot" } ] } ])"),
         "/layers/0/states/1/transitions/0/conditions/0/mode", "needs a bool"},
        {"greater without threshold",
         withState(
             R"(, "transitions": [ { "to": "Idle", "conditions": [ { "parameter": "f", "mode": "greater" } ] } ])"),
         "/layers/0/states/1/transitions/0/conditions/0", "missing \"threshold\""},
        {"unknown condition parameter",
         withState(
             R"(, "transitions": [ { "to": "Idle", "conditions": [ { "parameter": "zz", "mode": "if" } ] } ])"),
         "/layers/0/states/1/transitions/0/conditions/0/parameter", "no parameter \"zz\""},
        {"event out of range", withState(R"(, "events": [ { "time": 1.5, "function": "Ping" } ])"),
         "/layers/0/states/1/events/0/time", "between 0 and 1"},
        {"event without function", withState(R"(, "events": [ { "time": 0.5 } ])"),
         "/layers/0/states/1/events/0", "missing \"function\""},
        {"blend over an int",
         withState(
             R"(, "rootMotion": { "blend": { "parameters": ["i"], "points": [ { "position": 0 } ] } })"),
         "/layers/0/states/1/rootMotion/blend/parameters/0", "is not a float"},
        {"velocity and blend",
         withState(
             R"(, "rootMotion": { "velocity": [0,0,1], "blend": { "parameters": ["f"], "points": [ { "position": 0 } ] } })"),
         "/layers/0/states/1/rootMotion/blend", "either a velocity or a blend"},
        {"unknown behaviour", withState(R"(, "behaviours": [ { "type": "NoSuchBehaviour" } ])"),
         "/layers/0/states/1/behaviours/0/type", "unknown state machine behaviour"},
        {"unknown behaviour field",
         withState(
             R"(, "behaviours": [ { "type": "m_AnimatorSetBool", "m_Parameter": "Action" } ])"),
         "/layers/0/states/1/behaviours/0/m_Parameter", "m_AnimatorSetBool has no field"},
        {"behaviour field of the wrong type",
         withState(
             R"(, "behaviours": [ { "type": "m_AnimatorSetBool", "BoolEnterValue": "yes" } ])"),
         "/layers/0/states/1/behaviours/0/BoolEnterValue", "expected a boolean"},
        {"any-state with exit time",
         R"({ "layers": [ { "name": "L", "states": [ { "name": "A" } ], "anyState": [ { "to": "A", "exitTime": 0.5 } ] } ] })",
         "/layers/0/anyState/0/exitTime", "no source state"},
        {"unknown bone",
         R"({ "layers": [ { "name": "L", "states": [ { "name": "A" } ] } ], "bones": { "Tail": "T" } })",
         "/bones/Tail", "unknown bone"},
        {"default state missing",
         R"({ "layers": [ { "name": "L", "defaultState": "B", "states": [ { "name": "A" } ] } ] })",
         "/layers/0/defaultState", "no state \"B\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto load = parse(c.json);
        EXPECT_EQ(load.controller, nullptr);
        ASSERT_FALSE(load.errors.empty());
        const std::string prefix = "test.animator.json:" + std::string(c.pointer) + ": ";
        bool found = false;
        for (const auto& e : load.errors)
            found = found || (e.rfind(prefix, 0) == 0 && e.find(c.message) != std::string::npos);
        EXPECT_TRUE(found) << "first error: " << load.errors.front();
    }
}

TEST_F(ControllerTest, BehaviourFieldsComeFromTheAssetAndEachAnimatorGetsItsOwnCopy) {
    const std::string json = R"({ "parameters": [ { "name": "Action", "type": "bool" } ],
        "layers": [ { "name": "Base", "states": [ { "name": "A", "behaviours": [
          { "type": "m_AnimatorSetBool", "BoolString": "Action", "BoolEnterValue": true } ] } ] } ] })";
    auto c = controller(json);
    ASSERT_TRUE(c);
    auto& first = engine->createGameObject("One").addComponent<Animator>();
    auto& second = engine->createGameObject("Two").addComponent<Animator>();
    first.runtimeAnimatorController = c;
    second.runtimeAnimatorController = c;
    first.evaluate(0.1f);
    EXPECT_TRUE(first.GetBool("Action"));
    EXPECT_FALSE(second.GetBool("Action"));
    const auto& proto = c->layers()[0].states[0].behaviours[0];
    EXPECT_EQ(static_cast<m_AnimatorSetBool&>(*proto.instance).BoolString, "Action");
}

TEST_F(ControllerTest, PlayerControllerGivesTheMotorContract) {
    const auto load = loadAnimatorController("animators/Player.animator.json");
    ASSERT_TRUE(load.errors.empty()) << load.errors.front();
    const auto& c = *load.controller;
    using T = AnimatorControllerParameterType;
    const std::pair<const char*, T> params[] = {
        {"Walk", T::Float},        {"Turn", T::Float},          {"Run", T::Float},
        {"OnGround", T::Bool},     {"CanMove", T::Bool},        {"JumpHeight", T::Float},
        {"JumpForward", T::Float}, {"AngleDeltaRad", T::Float}, {"Jumping", T::Bool},
        {"Interacting", T::Bool},  {"Action", T::Bool}};
    for (const auto& [name, type] : params) {
        const int i = c.findParameter(name);
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(c.parameters()[i].type, type) << name;
    }
    for (const char* state : {"Jump", "Land", "RunLand", "None"})
        EXPECT_GE(c.layers()[0].findState(state), 0) << state;
    EXPECT_TRUE(c.layers()[0].ikPass);
}

TEST_F(ControllerTest, PlayerWalksAtHalfTheWalkSpeedWhileWalkIsOnAndRunRests) {
    auto& a = engine->createGameObject("Player").addComponent<Animator>();
    a.runtimeAnimatorController =
        loadAnimatorController("animators/Player.animator.json").controller;
    a.SetFloat("Walk", 1);
    a.SetFloat("Run", 3);
    a.evaluate(0.5f);
    EXPECT_NEAR(a.deltaPosition().z, 0.5f, 1e-4f);
    a.SetFloat("Run", 100);
    a.evaluate(0.5f);
    EXPECT_NEAR(a.deltaPosition().z, 2.5f, 1e-4f);
    a.SetFloat("Walk", 0);
    a.evaluate(0.5f);
    EXPECT_NEAR(a.deltaPosition().magnitude(), 0.0f, 1e-6f);
}

TEST_F(ControllerTest, LoadedControllersAreSharedAndPathsStayInsideTheAssets) {
    const auto a = loadAnimatorController("animators/Player.animator.json");
    const auto b = loadAnimatorController("animators/Player.animator.json");
    EXPECT_EQ(a.controller, b.controller);
    for (const char* bad : {"../secret.json", "/etc/passwd", ""}) {
        const auto load = loadAnimatorController(bad);
        EXPECT_EQ(load.controller, nullptr) << bad;
        ASSERT_EQ(load.errors.size(), 1u);
        EXPECT_NE(load.errors[0].find("inside the assets folder"), std::string::npos);
    }
    const auto missing = loadAnimatorController("animators/Nope.animator.json");
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].find("cannot read"), std::string::npos);
}

TEST_F(ControllerTest, SceneDataAssignsTheControllerAndValidatorReportsAssetErrors) {
    const auto file = data.path() / "Anim.scene.json";
    std::ofstream(file) << R"({ "scene": "Anim", "objects": [ { "id": "p", "name": "Player",
        "components": [ { "type": "Animator", "applyRootMotion": false, "speed": 2, "updateMode": "AnimatePhysics",
          "runtimeAnimatorController": { "asset": "animators/Player.animator.json" } } ] } ] })";
    const auto r = engine->scenes().loadNow(file.string(), LoadSceneMode::Additive);
    ASSERT_TRUE(r.ok()) << r.errors.front();
    auto* a = r.scene->find("Player")->getComponent<Animator>();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->runtimeAnimatorController);
    EXPECT_EQ(a->runtimeAnimatorController->path(), "animators/Player.animator.json");
    EXPECT_FALSE(a->applyRootMotion);
    EXPECT_EQ(a->speed, 2.0f);
    EXPECT_EQ(a->updateMode, AnimatorUpdateMode::AnimatePhysics);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Grounded"));

    // Scene events reach the one-argument operations by name.
    const TypeInfo* type = types::find("Animator");
    ASSERT_NE(type, nullptr);
    Value arg;
    arg.kind = ArgKind::String;
    arg.s = "None";
    type->findMethod("Play")->invoke(*a, arg);
    a->evaluate(0.02f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("None"));
    EXPECT_EQ(type->findReadable("currentState")->print(*a), "None");

    const auto& validators = assetValidators();
    auto it = validators.find(".animator.json");
    ASSERT_NE(it, validators.end());
    const auto bad = data.path() / "Bad.animator.json";
    std::ofstream(bad)
        << R"({ "layers": [ { "name": "L", "states": [ { "name": "A", "speed": "fast" } ] } ] })";
    const auto errors = it->second(engine->assets(), bad);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(":/layers/0/states/0/speed: expected a number"), std::string::npos);
}

class BrokenAssetsTest : public AnimationFixture {
protected:
    std::filesystem::path assetsDir() const override { return assets.path(); }
    TempDir assets;
};

TEST_F(BrokenAssetsTest, ASceneWithABrokenControllerIsNotLoaded) {
    std::filesystem::create_directories(assets.path() / "animators");
    std::ofstream(assets.path() / "animators/Bad.animator.json")
        << R"({ "layers": [ { "name": "L", "states": [ { "name": "A", "loop": 1 } ] } ] })";
    const auto file = data.path() / "Anim.scene.json";
    std::ofstream(file) << R"({ "scene": "Anim", "objects": [ { "name": "P", "components": [
        { "type": "Animator", "runtimeAnimatorController": { "asset": "animators/Bad.animator.json" } } ] } ] })";
    const auto r = engine->scenes().loadNow(file.string(), LoadSceneMode::Additive);
    EXPECT_FALSE(r.ok());
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("/objects/0/components/0/runtimeAnimatorController: "),
              std::string::npos);
    EXPECT_NE(r.errors[0].find("Bad.animator.json:/layers/0/states/0/loop: expected a boolean"),
              std::string::npos)
        << r.errors[0];
}

} // namespace
} // namespace qmtest
