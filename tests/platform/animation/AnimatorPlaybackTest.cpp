#include "AnimationFixture.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/TypeInfo.h"

#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace qmtest {
namespace {

using PlaybackTest = AnimationFixture;

constexpr float kDt = 0.0625f; // exact in binary, so step counts are exact

std::string recorded(const char* label) {
    return std::string(R"(, "behaviours": [ { "type": "TestRecorder", "Label": ")") + label +
           "\" } ]";
}

// A and B loop over 1 s; a trigger "go" blends A to B over 0.25 s.
std::string blendable() {
    return R"({ "parameters": [ { "name": "go", "type": "trigger" } ],
       "layers": [ { "name": "Base", "states": [
          { "name": "A", "loop": true)" +
           recorded("a") + R"(, "transitions": [ { "to": "B", "duration": 0.25,
              "conditions": [ { "parameter": "go", "mode": "if" } ] } ] },
          { "name": "B", "loop": true)" +
           recorded("b") + " } ] } ] }";
}

void playFromSceneEvent(Animator& a, const char* state) {
    const MethodInfo* play = a.type()->findMethod("Play");
    ASSERT_NE(play, nullptr);
    Value v;
    v.kind = ArgKind::String;
    v.s = state;
    play->invoke(a, v);
}

TEST_F(PlaybackTest, PlayOfTheStateThatPlaysKeepsItWhereItIs) {
    struct Case {
        const char* what;
        bool blending; // A is blending to B when Play is asked
        std::function<void(Animator&)> play;
        const char* current;
        float time; // of the current state after the step that takes the request
        std::vector<std::string> hooks;
    };
    const Case cases[] = {
        {"from code", false, [](Animator& a) { a.Play("A"); }, "A", 9 * kDt, {"a update A"}},
        {"from a scene event",
         false,
         [](Animator& a) { playFromSceneEvent(a, "A"); },
         "A",
         9 * kDt,
         {"a update A"}},
        {"with the layer named",
         false,
         [](Animator& a) { a.Play("A", 0); },
         "A",
         9 * kDt,
         {"a update A"}},
        {"a time of 0 restarts it",
         false,
         [](Animator& a) { a.Play("A", 0, 0); },
         "A",
         kDt,
         {"a exit A", "a enter A"}},
        {"another state starts from its beginning",
         false,
         [](Animator& a) { a.Play("B"); },
         "B",
         kDt,
         {"a exit A", "b enter B"}},
        {"the blend's source: the blend ends",
         true,
         [](Animator& a) { a.Play("A"); },
         "A",
         10 * kDt,
         {"b exit B", "a update A"}},
        {"the blend's target: it takes over at its time",
         true,
         [](Animator& a) { a.Play("B"); },
         "B",
         kDt,
         {"a exit A", "b update B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Animator& a = animated(blendable());
        evaluate(a, 8, kDt); // A at 0.5
        if (c.blending) {
            a.SetTrigger("go");
            a.evaluate(kDt); // B enters
        }
        journal().clear();
        c.play(a);
        a.evaluate(kDt);
        EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName(c.current));
        EXPECT_FALSE(a.IsInTransition(0));
        EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, c.time);
        EXPECT_EQ(journal(), c.hooks);
        DestroyImmediate(&a.gameObject());
    }
}

TEST_F(PlaybackTest, AnExitTimeHoldsOnlyInTheStepThatCrossesIt) {
    struct Case {
        const char* what;
        bool loop;
        float exitTime;
        int conditionAfter; // steps of 1/16 s before the condition becomes true
        int firesAt;        // the step that starts the transition; 0: none within 64 steps
    };
    const Case cases[] = {
        {"met in time: at the crossing", true, 0.5f, 0, 8},
        {"met late: the next loop's crossing", true, 0.5f, 12, 24},
        {"met late, several loops on", true, 0.25f, 30, 36},
        {"met late, not looping: never", false, 0.5f, 12, 0},
        {"met late, at or above 1: never", true, 1.5f, 30, 0},
        {"above 1, met in time", true, 1.5f, 0, 24},
        {"0 counts the start", true, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Animator& a = animated(std::string(R"({ "parameters": [ { "name": "b", "type": "bool" } ],
          "layers": [ { "name": "Base", "states": [
            { "name": "A", "loop": )") +
                               (c.loop ? "true" : "false") +
                               R"(, "transitions": [ { "to": "B", "exitTime": )" +
                               std::to_string(c.exitTime) + R"(,
                "conditions": [ { "parameter": "b", "mode": "if" } ] } ] },
            { "name": "B", "loop": true } ] } ] })");
        int fired = 0;
        for (int step = 1; step <= 64 && !fired; ++step) {
            a.SetBool("b", step > c.conditionAfter);
            a.evaluate(kDt);
            if (a.GetCurrentAnimatorStateInfo(0).IsName("B")) fired = step;
        }
        EXPECT_EQ(fired, c.firesAt);
        DestroyImmediate(&a.gameObject());
    }
}

TEST_F(PlaybackTest, AnExitTimePassedDuringTheBlendIntoTheStateHoldsAfterIt) {
    Animator& a = animated(R"({ "layers": [ { "name": "Base", "states": [
        { "name": "A", "loop": true },
        { "name": "Hop", "length": 0.25, "transitions": [ { "to": "C", "exitTime": 1 } ] },
        { "name": "C", "loop": true } ] } ] })");
    a.evaluate(kDt);
    a.CrossFadeInFixedTime("Hop", 0.5f); // Hop ends (1 at 0.25 s) before the blend does
    evaluate(a, 7, kDt);
    EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("Hop"));
    EXPECT_GT(a.GetNextAnimatorStateInfo(0).normalizedTime, 1);
    a.evaluate(kDt); // the blend ends, and Hop's transitions are tested again
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("C"))
        << "the first test after the blend sees the exit point passed during it";
}

// A base layer walking at 1 m/s and an upper layer whose playing state stands still ("Stand"),
// gives no root motion ("Empty") or walks at 3 m/s ("Stride"); its event "Ping" is at 0.5.
std::string layered(const char* upperState) {
    return std::string(R"({ "layers": [
      { "name": "Base", "states": [ { "name": "Walk", "loop": true,
          "rootMotion": { "velocity": [0, 0, 1] } } ] },
      { "name": "Upper Body Actions", "weight": 1, "defaultState": ")") +
           upperState + R"(", "states": [
          { "name": "Stand", "loop": true, "rootMotion": { "velocity": [0, 0, 0] } },
          { "name": "Empty", "loop": true },
          { "name": "Stride", "loop": true, "rootMotion": { "velocity": [0, 0, 3], "angularVelocity": 40 },
            "events": [ { "time": 0.5, "function": "Ping" } ] } ] } ] })";
}

TEST_F(PlaybackTest, LayerWeightsBlendRootMotionOverTheLayersBelow) {
    struct Case {
        const char* upper;
        float weight;
        float metresPerSecond, degreesPerSecond;
    };
    const Case cases[] = {
        {"Stand", 0, 1, 0}, {"Stand", 0.5f, 0.5f, 0},    {"Stand", 1, 0, 0},
        {"Empty", 1, 1, 0}, {"Stride", 0.25f, 1.5f, 10}, {"Stride", 1, 3, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.upper) + " at " + std::to_string(c.weight));
        Animator& a = animated(layered(c.upper));
        a.applyRootMotion = false;
        a.SetLayerWeight(1, c.weight);
        a.evaluate(0.25f);
        EXPECT_NEAR(a.deltaPosition().z, c.metresPerSecond * 0.25f, 1e-5f);
        EXPECT_NEAR(Quaternion::angle(a.deltaRotation(), Quaternion::identity),
                    c.degreesPerSecond * 0.25f, 1e-2f);
        DestroyImmediate(&a.gameObject());
    }
}

TEST_F(PlaybackTest, TheBaseLayerCountsFullyAndALayerAtWeightZeroFiresNoEvents) {
    Animator& a = animated(layered("Stride"));
    a.gameObject().addComponent<EventReceiver>();
    a.applyRootMotion = false;
    a.SetLayerWeight(0, 0);
    a.SetLayerWeight(1, 0);
    evaluate(a, 16, kDt);
    EXPECT_NEAR(a.deltaPosition().z, kDt, 1e-5f) << "the base layer's weight is not used";
    EXPECT_TRUE(journal().empty());
    a.SetLayerWeight(1, 0.1f);
    evaluate(a, 16, kDt);
    EXPECT_EQ(journal(), std::vector<std::string>{"Ping"});
}

TEST_F(PlaybackTest, AnimatorsKeepTheOrderTheyWereEnabledInThroughManyToggles) {
    class Mover : public Component {
    public:
        void OnAnimatorMove() override { journal().push_back(gameObject().name()); }
    };
    const std::string json =
        R"({ "layers": [ { "name": "Base", "states": [ { "name": "Idle" } ] } ] })";
    std::vector<Animator*> all;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        Animator& a = animated(json, name);
        a.gameObject().addComponent<Mover>();
        all.push_back(&a);
    }
    for (Animator* a : {all[1], all[3], all[0], all[2]})
        a->setEnabled(false); // four gaps in five: the list is compacted
    all[3]->setEnabled(true);
    all[1]->setEnabled(true);
    all[1]->setEnabled(true);
    auto& system = engine->service<AnimationSystem>();
    EXPECT_EQ(system.animatorCount(), 3u);
    journal().clear();
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"e", "d", "b"}));
    DestroyImmediate(&all[3]->gameObject());
    EXPECT_EQ(system.animatorCount(), 2u);
}

} // namespace
} // namespace qmtest
