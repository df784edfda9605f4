#include "AnimationFixture.h"
#include "platform/math/Mathf.h"

using namespace platform;

namespace qmtest {
namespace {

using ParametersTest = AnimationFixture;

const char* kParams = R"({ "parameters": [
    { "name": "Speed", "type": "float", "default": 1.5 }, { "name": "Count", "type": "int", "default": 3 },
    { "name": "Open", "type": "bool", "default": true }, { "name": "Go", "type": "trigger" } ],
  "layers": [ { "name": "Base", "states": [ { "name": "Idle", "loop": true },
    { "name": "Moving", "loop": true } ] } ] })";

TEST_F(ParametersTest, EachKindStartsAtItsDefaultAndKeepsWhatIsSet) {
    Animator& a = animated(kParams);
    EXPECT_EQ(a.GetFloat("Speed"), 1.5f);
    EXPECT_EQ(a.GetInteger("Count"), 3);
    EXPECT_TRUE(a.GetBool("Open"));
    EXPECT_FALSE(a.GetBool("Go"));
    a.SetFloat("Speed", -2);
    a.SetInteger("Count", 7);
    a.SetBool("Open", false);
    a.SetTrigger("Go");
    EXPECT_EQ(a.GetFloat("Speed"), -2.0f);
    EXPECT_EQ(a.GetInteger("Count"), 7);
    EXPECT_FALSE(a.GetBool("Open"));
    EXPECT_TRUE(a.GetBool("Go"));
    a.ResetTrigger("Go");
    EXPECT_FALSE(a.GetBool("Go"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ParametersTest, UnknownNamesAndWrongKindsAreIgnoredAndReportedOncePerName) {
    Animator& a = animated(kParams);
    for (int i = 0; i < 3; ++i) {
        a.SetBool("StickToGround", true);
        a.SetFloat("Open", 1);
    }
    EXPECT_FALSE(a.GetBool("StickToGround"));
    EXPECT_TRUE(a.GetBool("Open"));
    EXPECT_EQ(log.count("parameter \"StickToGround\" does not exist"), 1);
    EXPECT_EQ(log.count("parameter \"Open\" is a bool, not a float"), 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Animator on \"Hero\""));
}

TEST_F(ParametersTest, DampedSetFloatFollowsSmoothDampAndConverges) {
    Animator& a = animated(kParams);
    float expected = 1.5f;
    float velocity = 0;
    const float dt = 1.f / 60.f;
    for (int i = 0; i < 30; ++i) {
        a.SetFloat("Speed", 100, 0.5f, dt);
        expected = Mathf::smoothDamp(expected, 100, velocity, 0.5f, Mathf::Infinity, dt);
        ASSERT_FLOAT_EQ(a.GetFloat("Speed"), expected) << "call " << i;
    }
    EXPECT_GT(a.GetFloat("Speed"), 40.f);
    EXPECT_LT(a.GetFloat("Speed"), 100.f);
    for (int i = 0; i < 600; ++i)
        a.SetFloat("Speed", 100, 0.5f, dt);
    EXPECT_NEAR(a.GetFloat("Speed"), 100.f, 1e-3f);
    // A plain set stops the spring: damping from there starts at rest.
    a.SetFloat("Speed", 0);
    a.SetFloat("Speed", 10, 0.1f, dt);
    float v = 0;
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), Mathf::smoothDamp(0, 10, v, 0.1f, Mathf::Infinity, dt));
    // A zero time step leaves the value where it is.
    const float before = a.GetFloat("Speed");
    a.SetFloat("Speed", 50, 0.1f, 0);
    EXPECT_EQ(a.GetFloat("Speed"), before);
}

TEST_F(ParametersTest, WithoutAControllerNothingIsDrivenOrReported) {
    Animator& a = engine->createGameObject("Empty").addComponent<Animator>();
    a.SetFloat("Speed", 3);
    a.SetTrigger("Go");
    a.CrossFadeInFixedTime("Idle", 0.1f);
    a.evaluate(0.1f);
    EXPECT_EQ(a.GetFloat("Speed"), 0.0f);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).name, "");
    EXPECT_EQ(a.layerCount(), 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ParametersTest, SwappingTheControllerRestartsItAndNoneStopsIt) {
    Animator& a = animated(kParams);
    a.SetFloat("Speed", 9);
    a.Play("Moving");
    evaluate(a, 3, 0.1f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Moving"));

    const auto saved = a.runtimeAnimatorController;
    a.runtimeAnimatorController = nullptr;
    a.evaluate(0.1f);
    EXPECT_EQ(a.layerCount(), 0);
    EXPECT_EQ(a.deltaPosition(), Vector3::zero);

    a.runtimeAnimatorController = saved;
    EXPECT_EQ(a.GetFloat("Speed"), 1.5f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(ParametersTest, SwitchingTheObjectOffAndOnRestartsUnlessStateIsKept) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        Animator& a = animated(kParams);
        a.keepAnimatorStateOnDisable = keep;
        a.SetInteger("Count", 11);
        a.Play("Moving");
        frames(2);
        a.gameObject().SetActive(false);
        a.gameObject().SetActive(true);
        EXPECT_EQ(a.GetInteger("Count"), keep ? 11 : 3);
        EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).IsName("Moving"), keep);
    }
}

} // namespace
} // namespace qmtest
