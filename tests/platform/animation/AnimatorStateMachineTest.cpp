#include "AnimationFixture.h"

#include <functional>
#include <stdexcept>

using namespace platform;

namespace qmtest {
namespace {

using StateMachineTest = AnimationFixture;

constexpr float kDt = 0.0625f; // exact in binary, so step counts are exact

std::string twoStates(const std::string& transition, const std::string& extraA = "",
                      const std::string& extraB = "") {
    return R"({ "parameters": [ { "name": "f", "type": "float" }, { "name": "i", "type": "int" },
                  { "name": "b", "type": "bool" }, { "name": "t", "type": "trigger" } ],
       "layers": [ { "name": "Base", "states": [
          { "name": "A", "loop": true, "transitions": [ )" +
           transition + " ] " + extraA + R"( },
          { "name": "B", "loop": true )" +
           extraB + R"( } ] } ] })";
}

std::string behaviours(const char* label) {
    return std::string(R"(, "behaviours": [ { "type": "TestRecorder", "Label": ")") + label +
           "\" } ]";
}

TEST_F(StateMachineTest, ConditionsOfEveryModeDecideTheTransition) {
    struct Case {
        const char* condition;
        std::function<void(Animator&)> makeTrue, makeFalse;
    };
    const Case cases[] = {
        {R"({ "parameter": "f", "mode": "greater", "threshold": 0.5 })",
         [](Animator& a) { a.SetFloat("f", 0.6f); }, [](Animator& a) { a.SetFloat("f", 0.5f); }},
        {R"({ "parameter": "f", "mode": "less", "threshold": 0.5 })",
         [](Animator& a) { a.SetFloat("f", 0.4f); }, [](Animator& a) { a.SetFloat("f", 0.5f); }},
        {R"({ "parameter": "i", "mode": "greater", "threshold": 1 })",
         [](Animator& a) { a.SetInteger("i", 2); }, [](Animator& a) { a.SetInteger("i", 1); }},
        {R"({ "parameter": "i", "mode": "equals", "threshold": 2 })",
         [](Animator& a) { a.SetInteger("i", 2); }, [](Animator& a) { a.SetInteger("i", 3); }},
        {R"({ "parameter": "i", "mode": "notEqual", "threshold": 2 })",
         [](Animator& a) { a.SetInteger("i", 3); }, [](Animator& a) { a.SetInteger("i", 2); }},
        {R"({ "parameter": "b", "mode": "if" })", [](Animator& a) { a.SetBool("b", true); },
         [](Animator&) {}},
        {R"({ "parameter": "b", "mode": "ifNot" })", [](Animator&) {},
         [](Animator& a) { a.SetBool("b", true); }},
        {R"({ "parameter": "t", "mode": "if" })", [](Animator& a) { a.SetTrigger("t"); },
         [](Animator&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        const std::string json =
            twoStates(std::string(R"({ "to": "B", "conditions": [ )") + c.condition + " ] }");
        Animator& yes = animated(json);
        Animator& no = animated(json);
        c.makeTrue(yes);
        c.makeFalse(no);
        yes.evaluate(kDt);
        no.evaluate(kDt);
        EXPECT_TRUE(yes.GetCurrentAnimatorStateInfo(0).IsName("B"));
        EXPECT_TRUE(no.GetCurrentAnimatorStateInfo(0).IsName("A"));
    }
}

TEST_F(StateMachineTest, AllConditionsMustHoldAndOnlyAFiringTransitionConsumesItsTrigger) {
    Animator& a = animated(twoStates(
        R"({ "to": "B", "conditions": [ { "parameter": "t", "mode": "if" }, { "parameter": "b", "mode": "if" } ] })"));
    a.SetTrigger("t");
    evaluate(a, 3, kDt);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_TRUE(a.GetBool("t")); // still waiting to be used
    a.SetBool("b", true);
    a.evaluate(kDt);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_FALSE(a.GetBool("t"));
}

TEST_F(StateMachineTest, ExitTimeAndFixedDurationInSeconds) {
    // A (non-looping, 1 s) hands over to B at 0.75 with a 0.25 s blend; B is 2 s long.
    Animator& a = animated(R"({ "layers": [ { "name": "Base", "states": [
        { "name": "A", "length": 1, "transitions": [ { "to": "B", "exitTime": 0.75, "duration": 0.25 } ] },
        { "name": "B", "length": 2, "loop": true } ] } ] })");
    evaluate(a, 11, kDt);
    EXPECT_FALSE(a.IsInTransition(0));
    a.evaluate(kDt); // A reaches 0.75
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("B"));
    EXPECT_EQ(a.GetNextAnimatorStateInfo(0).normalizedTime, 0.0f);
    evaluate(a, 3, kDt);
    EXPECT_TRUE(a.IsInTransition(0));
    a.evaluate(kDt); // 0.25 s of blending
    EXPECT_FALSE(a.IsInTransition(0));
    const auto info = a.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("B"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f / 2);
    EXPECT_EQ(info.length, 2.0f);
    EXPECT_EQ(a.GetNextAnimatorStateInfo(0).name, "");
}

TEST_F(StateMachineTest, ExitTimeHoldsBackATransitionWhoseConditionsAreMet) {
    Animator& a = animated(twoStates(
        R"({ "to": "B", "exitTime": 0.5, "conditions": [ { "parameter": "b", "mode": "if" } ] })"));
    a.SetBool("b", true);
    evaluate(a, 7, kDt);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("A"));
    a.evaluate(kDt);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("B"));
}

TEST_F(StateMachineTest, AnyStateTransitionsWinAndDoNotRestartTheirOwnTarget) {
    Animator& a = animated(R"({ "parameters": [ { "name": "Hit", "type": "trigger" } ],
      "layers": [ { "name": "Base", "states": [
        { "name": "A", "loop": true, "transitions": [ { "to": "B", "exitTime": 0 } ] },
        { "name": "B", "loop": true }, { "name": "Hurt", "length": 4 } ],
        "anyState": [ { "to": "Hurt", "conditions": [ { "parameter": "Hit", "mode": "if" } ] } ] } ] })");
    a.SetTrigger("Hit");
    a.evaluate(kDt);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Hurt"));
    EXPECT_FALSE(a.GetBool("Hit"));
    a.evaluate(kDt);
    a.SetTrigger("Hit");
    a.evaluate(kDt);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Hurt"));
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 2 * kDt / 4);
    EXPECT_TRUE(a.GetBool("Hit"));
}

TEST_F(StateMachineTest, CrossFadeRestartsTheTargetEvenWhenItIsPlaying) {
    Animator& a = animated(twoStates("", behaviours("a"), behaviours("b")));
    evaluate(a, 8, kDt); // A at 0.5
    a.CrossFadeInFixedTime("A", 0.25f);
    EXPECT_FALSE(a.IsInTransition(0)); // takes effect at the next step
    a.evaluate(kDt);
    ASSERT_TRUE(a.IsInTransition(0));
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 9 * kDt);
    EXPECT_FLOAT_EQ(a.GetNextAnimatorStateInfo(0).normalizedTime, kDt);
    evaluate(a, 3, kDt);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 4 * kDt);

    a.Play("B", 0, 0.5f);
    a.evaluate(kDt);
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f + kDt);
    a.CrossFadeInFixedTime("A", 0); // an instant switch: A starts over and plays this step
    a.evaluate(kDt);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, kDt);
}

TEST_F(StateMachineTest, AskingEveryFrameForTheSameTargetLetsTheBlendFinish) {
    Animator& a = animated(twoStates(""));
    a.evaluate(kDt);
    for (int i = 0; i < 4; ++i) {
        a.CrossFadeInFixedTime("B", 0.25f);
        a.evaluate(kDt);
    }
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 4 * kDt);
}

TEST_F(StateMachineTest, ACrossFadeDuringABlendContinuesFromItsTarget) {
    Animator& a = animated(R"({ "layers": [ { "name": "Base", "states": [
        { "name": "A", "loop": true }, { "name": "B", "loop": true }, { "name": "C", "loop": true } ] } ] })");
    a.evaluate(kDt);
    a.CrossFadeInFixedTime("B", 0.5f);
    a.evaluate(kDt);
    a.evaluate(kDt);
    a.CrossFadeInFixedTime("C", 0.25f);
    a.evaluate(kDt);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 3 * kDt);
    EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("C"));
    EXPECT_FLOAT_EQ(a.GetNextAnimatorStateInfo(0).normalizedTime, kDt);
}

TEST_F(StateMachineTest, AStateAskedForBeforeTheFirstStepStartsWithoutABlend) {
    Animator& a = animated(twoStates("", behaviours("a"), behaviours("b")));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("A")); // the default, not yet entered
    a.CrossFadeInFixedTime("B", 0.25f);
    a.evaluate(kDt);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_EQ(journal(), std::vector<std::string>{"b enter B"});
}

TEST_F(StateMachineTest, UnknownStatesAndLayersAreReported) {
    Animator& a = animated(twoStates(""));
    a.CrossFadeInFixedTime("Jump", 0.1f);
    a.CrossFadeInFixedTime("Jump", 0.1f);
    a.Play("B", 3);
    EXPECT_FALSE(a.IsInTransition(7));
    a.evaluate(kDt);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_EQ(log.count("CrossFadeInFixedTime: no state \"Jump\""), 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Play: layer 3 is out of range"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "IsInTransition: layer 7 is out of range"));
}

TEST_F(StateMachineTest, LayerMinusOneFindsTheFirstLayerWithTheState) {
    Animator& a = animated(R"({ "layers": [
        { "name": "Base", "states": [ { "name": "Idle", "loop": true } ] },
        { "name": "Upper", "weight": 0.5, "states": [ { "name": "Empty" }, { "name": "Wave" } ] } ] })");
    a.CrossFadeInFixedTime("Wave", 0);
    a.evaluate(kDt);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(1).IsName("Upper.Wave"));
    EXPECT_FALSE(a.GetCurrentAnimatorStateInfo(1).IsName("Base.Wave"));
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_EQ(a.GetLayerWeight(1), 0.5f);
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(1).shortNameHash, Animator::StringToHash("Wave"));
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(1).fullPathHash, Animator::StringToHash("Upper.Wave"));
}

TEST_F(StateMachineTest, BehavioursEnterUpdateAndExitInOrderAcrossABlend) {
    Animator& a = animated(twoStates(
        R"({ "to": "B", "duration": 0.25, "conditions": [ { "parameter": "t", "mode": "if" } ] })",
        behaviours("a"), behaviours("b")));
    evaluate(a, 2, kDt);
    a.SetTrigger("t");
    evaluate(a, 6, kDt);
    const std::vector<std::string> expected = {"a enter A",  "a update A", // steps 1, 2
                                               "a update A", "b enter B",  // 3: the blend starts
                                               "a update A", "b update B",
                                               "a update A", "b update B", // 4, 5
                                               "a update A", "b update B", // 6
                                               "a exit A",   "b update B", // 7: 0.25 s of blending
                                               "b update B"};              // 8
    EXPECT_EQ(journal(), expected);
}

TEST_F(StateMachineTest, AnInstantSwitchExitsBeforeItEnters) {
    Animator& a = animated(twoStates("", behaviours("a"), behaviours("b")));
    a.evaluate(kDt);
    a.Play("B");
    a.evaluate(kDt);
    const std::vector<std::string> expected = {"a enter A", "a exit A", "b enter B"};
    EXPECT_EQ(journal(), expected);
}

class ThrowingBehaviour : public StateMachineBehaviour {
public:
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override {
        throw std::runtime_error("broken behaviour");
    }
};

TEST_F(StateMachineTest, ABehaviourThatThrowsIsReportedAndTheAnimatorPlaysOn) {
    registerStateMachineBehaviour<ThrowingBehaviour>("TestThrowing");
    Animator& a = animated(twoStates(
        R"({ "to": "B", "exitTime": 0.5 })",
        R"(, "behaviours": [ { "type": "TestThrowing" }, { "type": "TestRecorder", "Label": "a" } ])"));
    evaluate(a, 9, kDt);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Exception in Hero: broken behaviour"));
    EXPECT_EQ(journal().front(), "a enter A");
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("B"));
}

TEST_F(StateMachineTest, SetBoolBehaviourKeepsTheFlagWhileTheStatePlays) {
    Animator& a = animated(R"({ "parameters": [ { "name": "Busy", "type": "bool" } ],
      "layers": [ { "name": "Base", "states": [ { "name": "Idle", "loop": true },
        { "name": "Work", "length": 0.5, "transitions": [ { "to": "Idle", "exitTime": 1, "duration": 0.125 } ],
          "behaviours": [ { "type": "m_AnimatorSetBool", "BoolString": "Busy",
            "BoolEnterValue": true, "BoolUpdate": true, "BoolExitValue": false } ] } ] } ] })");
    a.CrossFadeInFixedTime("Work", 0.125f);
    std::vector<bool> seen;
    for (int i = 0; i < 14; ++i) {
        a.evaluate(kDt);
        seen.push_back(a.GetBool("Busy"));
    }
    // Entered at step 1, its end reached at step 8, the blend out done at step 10.
    const std::vector<bool> expected = {true, true, true,  true,  true,  true,  true,
                                        true, true, false, false, false, false, false};
    EXPECT_EQ(seen, expected);
}

TEST_F(StateMachineTest, EventsFireOncePerLoopAtTheirTime) {
    const std::string json = twoStates("", R"(, "events": [
        { "time": 0.5, "function": "Footstep", "argument": "R" },
        { "time": 0, "function": "Footstep", "argument": "L" } ])");
    Animator& a = animated(json);
    a.gameObject().addComponent<EventReceiver>();
    evaluate(a, 40, kDt); // 2.5 loops
    const std::vector<std::string> expected = {"Footstep L", "Footstep R", "Footstep L",
                                               "Footstep R", "Footstep L"};
    EXPECT_EQ(journal(), expected);

    journal().clear();
    Animator& once = animated(json);
    once.gameObject().addComponent<EventReceiver>();
    once.evaluate(2.0f); // a long step still delivers every event it passes, in order
    const std::vector<std::string> all = {"Footstep L", "Footstep R", "Footstep L", "Footstep R"};
    EXPECT_EQ(journal(), all);
}

TEST_F(StateMachineTest, EventsOfAStateThatDoesNotLoopFireOnce) {
    Animator& a = animated(R"({ "layers": [ { "name": "Base", "states": [
        { "name": "Shot", "length": 0.5, "events": [ { "time": 1, "function": "Ping" } ] } ] } ] })");
    a.gameObject().addComponent<EventReceiver>();
    evaluate(a, 32, kDt);
    EXPECT_EQ(journal(), std::vector<std::string>{"Ping"});
}

TEST_F(StateMachineTest, EventsGoToEveryComponentWithTheOperationOrAreReportedAsLost) {
    Animator& a = animated(
        twoStates("", R"(, "events": [ { "time": 0.25, "function": "Footstep", "argument": "L" },
        { "time": 0.5, "function": "Count", "argument": "x" }, { "time": 0.75, "function": "Nobody" } ])"));
    a.gameObject().addComponent<EventReceiver>();
    a.gameObject().addComponent<EventReceiver>().setEnabled(false);
    evaluate(a, 16, kDt);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Footstep L", "Footstep L"}));
    EXPECT_TRUE(log.contains(
        LogLevel::Error,
        "Hero: animation event \"Count\" of state \"A\" in test.animator.json has no receiver"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "animation event \"Nobody\""));
}

TEST_F(StateMachineTest, AnimatorsAdvanceAfterUpdateOnScaledTime) {
    Animator& a = animated(twoStates(""));
    engine->time().timeScale = 0.5f;
    frames(4, 0.125f);
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    a.updateMode = AnimatorUpdateMode::UnscaledTime;
    frames(4, 0.125f);
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
    a.speed = 2;
    frames(1, 0.125f);
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
}

} // namespace
} // namespace qmtest
