#include "AnimationFixture.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Engine.h"

using namespace platform;

namespace qmtest {
namespace {

using MotionTest = AnimationFixture;

std::string moving(const std::string& rootMotion, bool loop = true, float length = 1) {
    return R"({ "parameters": [ { "name": "x", "type": "float" }, { "name": "y", "type": "float" } ],
       "layers": [ { "name": "Base", "states": [ { "name": "Idle", "loop": true },
         { "name": "Move", "length": )" +
           std::to_string(length) + R"(, "loop": )" + (loop ? "true" : "false") +
           R"(, "rootMotion": )" + rootMotion + " } ] } ] }";
}

class RootTaker : public Component {
public:
    Vector3 seen;
    int calls = 0;
    void OnAnimatorMove() override {
        ++calls;
        seen = getComponent<Animator>()->deltaPosition();
    }
};

class FrameRecorder : public Component {
public:
    void Update() override { journal().push_back("Update"); }
    void LateUpdate() override { journal().push_back("LateUpdate"); }
    void OnAnimatorMove() override { journal().push_back("OnAnimatorMove"); }
    void OnAnimatorIK(int layer) override {
        journal().push_back("OnAnimatorIK " + std::to_string(layer));
    }
};

class HandPinner : public Component {
public:
    Vector3 target;
    float weight = 1;
    void OnAnimatorIK(int) override {
        auto* a = getComponent<Animator>();
        a->SetIKPosition(AvatarIKGoal::RightHand, target);
        a->SetIKPositionWeight(AvatarIKGoal::RightHand, weight);
    }
};

TEST_F(MotionTest, RootMotionMovesTheTransformAlongItsFacing) {
    Animator& a = animated(moving(R"({ "velocity": [0, 0, 2], "angularVelocity": 90 })"));
    Transform& t = a.transform();
    t.setPosition({1, 0, 1});
    t.setEulerAngles({0, 90, 0});
    a.Play("Move");
    a.evaluate(0.25f);
    EXPECT_EQ(a.deltaPosition(), Vector3(0.5f, 0, 0));
    EXPECT_NEAR(Quaternion::angle(a.deltaRotation(), Quaternion::euler(0, 22.5f, 0)), 0, 1e-3f);
    EXPECT_EQ(t.position(), Vector3(1.5f, 0, 1));
    EXPECT_NEAR(t.eulerAngles().y, 112.5f, 1e-3f);

    a.applyRootMotion = false;
    a.evaluate(0.25f);
    EXPECT_GT(a.deltaPosition().magnitude(), 0.4f); // still reported
    EXPECT_EQ(t.position(), Vector3(1.5f, 0, 1));

    a.applyRootMotion = true;
    a.speed = 2;
    const Vector3 before = t.position();
    a.evaluate(0.25f);
    EXPECT_NEAR((t.position() - before).magnitude(), 1.0f, 1e-5f);
}

TEST_F(MotionTest, OnAnimatorMoveTakesOverFromTheAnimator) {
    Animator& a = animated(moving(R"({ "velocity": [0, 0, 4] })"));
    auto& taker = a.gameObject().addComponent<RootTaker>();
    a.Play("Move");
    a.evaluate(0.5f);
    EXPECT_EQ(taker.calls, 1);
    EXPECT_EQ(taker.seen, Vector3(0, 0, 2));
    EXPECT_EQ(a.transform().position(), Vector3::zero);

    taker.setEnabled(false); // a switched-off script takes nothing over
    a.evaluate(0.5f);
    EXPECT_EQ(taker.calls, 1);
    EXPECT_EQ(a.transform().position(), Vector3(0, 0, 2));
}

TEST_F(MotionTest, BlendPointsInterpolateTheRootVelocity) {
    struct Case {
        float x, y, expected;
    };
    const std::string line = R"({ "blend": { "parameters": ["x"], "points": [
        { "position": 0, "velocity": [0, 0, 0] }, { "position": 1, "velocity": [0, 0, 1] },
        { "position": 3, "velocity": [0, 0, 5] } ] } })";
    for (const Case c :
         {Case{0.5f, 0, 0.5f}, Case{2, 0, 3}, Case{3, 0, 5}, Case{7, 0, 5}, Case{-1, 0, 0}}) {
        SCOPED_TRACE(c.x);
        Animator& a = animated(moving(line));
        a.Play("Move");
        a.SetFloat("x", c.x);
        a.evaluate(1);
        EXPECT_NEAR(a.deltaPosition().z, c.expected, 1e-5f);
    }
    const std::string square = R"({ "blend": { "parameters": ["x", "y"], "points": [
        { "position": [0, 0], "velocity": [0, 0, 0] }, { "position": [1, 0], "velocity": [0, 0, 2] },
        { "position": [0, 1], "velocity": [1, 0, 0], "angularVelocity": 10 },
        { "position": [1, 1], "velocity": [1, 0, 2], "angularVelocity": 10 } ] } })";
    Animator& a = animated(moving(square));
    a.Play("Move");
    a.SetFloat("x", 1);
    a.SetFloat("y", 0.25f);
    a.evaluate(1);
    EXPECT_EQ(a.deltaPosition(), Vector3(0.25f, 0, 2));
    EXPECT_NEAR(Quaternion::angle(a.deltaRotation(), Quaternion::euler(0, 2.5f, 0)), 0, 1e-3f);
}

TEST_F(MotionTest, ABlendMixesTheRootMotionOfBothStatesAndAOneShotStopsAtItsEnd) {
    Animator& a = animated(moving(R"({ "velocity": [0, 0, 4] })"));
    a.evaluate(0.0625f);
    a.CrossFadeInFixedTime("Move", 0.25f);
    std::vector<float> steps;
    for (int i = 0; i < 5; ++i) {
        a.evaluate(0.0625f);
        steps.push_back(a.deltaPosition().z);
    }
    const std::vector<float> expected = {0.0625f, 0.125f, 0.1875f, 0.25f, 0.25f};
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i], expected[i], 1e-6f) << i;

    Animator& shot = animated(moving(R"({ "velocity": [0, 0, 2] })", false, 0.5f));
    shot.Play("Move");
    shot.evaluate(0.4f);
    EXPECT_NEAR(shot.deltaPosition().z, 0.8f, 1e-5f);
    shot.evaluate(0.4f);
    EXPECT_NEAR(shot.deltaPosition().z, 0.2f, 1e-5f);
    shot.evaluate(0.4f);
    EXPECT_EQ(shot.deltaPosition(), Vector3::zero);
}

TEST_F(MotionTest, OneFrameRunsUpdateThenRootMotionThenTheIKPassOfEachIKLayerThenLateUpdate) {
    Animator& a = animated(R"({ "layers": [
        { "name": "Base", "ikPass": true, "states": [ { "name": "Idle" } ] },
        { "name": "Face", "states": [ { "name": "Idle" } ] },
        { "name": "Hands", "ikPass": true, "states": [ { "name": "Idle" } ] } ] })");
    a.gameObject().addComponent<FrameRecorder>();
    frames(1);
    const std::vector<std::string> expected = {"Update", "OnAnimatorMove", "OnAnimatorIK 0",
                                               "OnAnimatorIK 2", "LateUpdate"};
    EXPECT_EQ(journal(), expected);
}

TEST_F(MotionTest, AnimatePhysicsAdvancesInEachPhysicsStep) {
    Animator& a = animated(moving(R"({ "velocity": [0, 0, 1] })"));
    a.updateMode = AnimatorUpdateMode::AnimatePhysics;
    a.Play("Move");
    frames(1, 0.05f); // two fixed steps of 0.02 s
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.04f);
    EXPECT_NEAR(a.transform().position().z, 0.04f, 1e-6f);
}

TEST_F(MotionTest, TheBuiltInSkeletonHasWorldPositionsAndHandGoalsPullTheHand) {
    Animator& a = animated(
        R"({ "layers": [ { "name": "Base", "ikPass": true, "states": [ { "name": "Idle" } ] } ] })");
    Transform& root = a.transform();
    root.setPosition({10, 0, 0});
    Transform* hand = a.GetBoneTransform(HumanBodyBones::RightHand);
    Transform* head = a.GetBoneTransform(HumanBodyBones::Head);
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(hand->isChildOf(root));
    EXPECT_EQ(hand->gameObject().name(), "RightHand");
    EXPECT_EQ(hand->position(), Vector3(10.7f, 1.4f, 0));
    EXPECT_EQ(head->position(), Vector3(10, 1.55f, 0));
    EXPECT_LT(a.GetBoneTransform(HumanBodyBones::LeftFoot)->position().y, 0.2f);
    EXPECT_EQ(a.GetBoneTransform(HumanBodyBones::LastBone), nullptr);

    auto& pinner = a.gameObject().addComponent<HandPinner>();
    pinner.target = {12, 1, 1};
    a.evaluate(0.1f);
    EXPECT_EQ(hand->position(), Vector3(12, 1, 1));
    pinner.weight = 0.5f;
    a.evaluate(0.1f);
    EXPECT_EQ(hand->position(), Vector3(11.35f, 1.2f, 0.5f));
    pinner.weight = 0;
    a.evaluate(0.1f);
    EXPECT_EQ(hand->position(), Vector3(10.7f, 1.4f, 0));
    EXPECT_EQ(a.GetIKPosition(AvatarIKGoal::RightHand), Vector3(12, 1, 1));

    root.setEulerAngles({0, 180, 0});
    EXPECT_EQ(hand->position(), Vector3(9.3f, 1.4f, 0));
}

TEST_F(MotionTest, ABoneMapPointsAtTheModelsOwnTransforms) {
    Animator& a = animated(R"({ "layers": [ { "name": "Base", "states": [ { "name": "Idle" } ] } ],
        "bones": { "Head": "Rig/Head", "RightHand": "Rig/Hand.R" } })");
    GameObject& rig = engine->createGameObject("Rig");
    rig.transform().setParent(&a.transform(), false);
    GameObject& headObject = engine->createGameObject("Head");
    headObject.transform().setParent(&rig.transform(), false);
    EXPECT_EQ(a.GetBoneTransform(HumanBodyBones::Head), &headObject.transform());
    EXPECT_EQ(a.GetBoneTransform(HumanBodyBones::RightHand), nullptr);
    EXPECT_EQ(a.GetBoneTransform(HumanBodyBones::Hips), nullptr);
    EXPECT_TRUE(
        log.contains(LogLevel::Error, "names \"Rig/Hand.R\", which is not below the object"));
}

class Vanisher : public Component {
public:
    void Vanish() { DestroyImmediate(&gameObject()); }
};

TEST_F(MotionTest, AnEventThatDestroysItsObjectEndsTheStepSafely) {
    registerType<Vanisher, Component>("TestVanisher").method("Vanish", &Vanisher::Vanish);
    Animator& a =
        animated(R"({ "layers": [ { "name": "Base", "states": [ { "name": "Idle", "loop": true,
        "events": [ { "time": 0, "function": "Vanish" }, { "time": 0.01, "function": "Vanish" } ] } ] } ] })");
    a.gameObject().addComponent<Vanisher>();
    frames(3);
    EXPECT_EQ(scene->find("Hero"), nullptr);
    EXPECT_EQ(engine->service<AnimationSystem>().animatorCount(), 0u);
}

} // namespace
} // namespace qmtest
