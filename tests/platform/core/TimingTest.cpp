/*
 * Checks coroutines, delayed calls and fixed steps against a clock advanced by frames(n), where a
 * frame is 1/60 second. Runner's tasks append to trace as they pass their waits, and the tests
 * read it between frames to see when a task resumed. Setting timeScale to 0 stops scaled time
 * while frames go on being counted, which separates waits in seconds from waits in frames.
 */
#include "Recorder.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "support/EngineFixture.h"

using namespace platform;
using qmtest::Recorder;

namespace {

struct Runner : Component {
    std::vector<std::string> trace;
    Task waitSeconds(float s) {
        co_await WaitForSeconds{s};
        // The frame number goes into the trace so that a test can tell which frame resumed the
        // task.
        trace.push_back("seconds@" + std::to_string(Time::frameCount()));
    }
    Task frameThenEnd() {
        trace.push_back("start");
        co_await NextFrame{};
        trace.push_back("next@" + std::to_string(Time::frameCount()));
        co_await WaitForEndOfFrame{};
        trace.push_back("end@" + std::to_string(Time::frameCount()));
    }
    Task child() {
        trace.push_back("child");
        co_await NextFrame{};
        trace.push_back("child done");
    }
    Task parent() {
        co_await child();
        trace.push_back("parent resumed");
    }
    // Has no end of its own, so it leaves one tick per frame until the engine drops it.
    Task forever() {
        while (true) {
            co_await NextFrame{};
            trace.push_back("tick");
        }
    }
};

} // namespace

class Timing : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        qmtest::registerRecorder();
        go = &engine->createGameObject("runner");
        runner = &go->addComponent<Runner>();
    }
    // The engine owns both objects; the pointers are valid as long as the game object has not been
    // destroyed.
    GameObject* go = nullptr;
    Runner* runner = nullptr;
};

TEST_F(Timing, WaitForSecondsRunsOnScaledTimeAndTimeScaleZeroHoldsIt) {
    runner->StartCoroutine(runner->waitSeconds(0.5f));
    // The 120 frames at scale 0 add nothing to scaled time. Then 29 frames give 0.483 s, short of
    // 0.5, and the 30th reaches it: 120 + 30 is the 150 in the trace.
    engine->time().timeScale = 0;
    frames(120);
    EXPECT_TRUE(runner->trace.empty());
    engine->time().timeScale = 1;
    frames(29);
    EXPECT_TRUE(runner->trace.empty());
    frames(2);
    ASSERT_EQ(runner->trace.size(), 1u);
    EXPECT_EQ(runner->trace[0], "seconds@150");
}

TEST_F(Timing, NextFrameEndOfFrameAndNestedTasks) {
    runner->StartCoroutine(runner->frameThenEnd());
    EXPECT_EQ(runner->trace, std::vector<std::string>{"start"}) << "runs at once to its first wait";
    // NextFrame resumes in the following frame and WaitForEndOfFrame later in that same one, hence
    // 1 in both entries.
    frames(1);
    EXPECT_EQ(runner->trace, (std::vector<std::string>{"start", "next@1", "end@1"}));

    runner->trace.clear();
    runner->StartCoroutine(runner->parent());
    EXPECT_EQ(runner->trace, std::vector<std::string>{"child"});
    // The child's end resumes the parent within the same frame, so one frame yields both entries.
    frames(1);
    EXPECT_EQ(runner->trace, (std::vector<std::string>{"child", "child done", "parent resumed"}));
}

TEST_F(Timing, WaitUntilChecksOncePerFrame) {
    bool open = false;
    int checks = 0;
    // A lambda coroutine reaches its captures through the lambda object, so routine is kept in a
    // variable that outlives the frames.
    auto routine = [&]() -> Task {
        co_await WaitUntil{[&] {
            ++checks;
            return open;
        }};
        runner->trace.push_back("open");
    };
    runner->StartCoroutine(routine());
    frames(3);
    open = true;
    frames(1);
    EXPECT_EQ(runner->trace, std::vector<std::string>{"open"});
    // That is 1 check at the start, 3 while open is false and 1 that finds it true.
    EXPECT_EQ(checks, 5) << "once when started, then once per frame";
}

TEST_F(Timing, TasksStopWhenTheObjectIsSwitchedOffOrOnRequest) {
    runner->StartCoroutine(runner->forever());
    frames(2);
    go->SetActive(false);
    frames(2);
    go->SetActive(true);
    frames(2);
    EXPECT_EQ(runner->trace.size(), 2u)
        << "switching off ends the task; switching on does not restart it";

    runner->trace.clear();
    runner->StartCoroutine(runner->forever());
    runner->setEnabled(false);
    frames(1);
    EXPECT_EQ(runner->trace.size(), 1u) << "a disabled component's tasks go on";
    runner->StopAllCoroutines();
    frames(2);
    EXPECT_EQ(runner->trace.size(), 1u);

    go->SetActive(false);
    // Starting a task on an inactive object gives back an empty handle and logs an error.
    Coroutine none = runner->StartCoroutine(runner->forever());
    EXPECT_FALSE(none);
    EXPECT_TRUE(log.contains(LogLevel::Error, "inactive"));
}

TEST_F(Timing, DelayedCallsByNameOnScaledTimeWithCancel) {
    auto& r = go->addComponent<Recorder>();
    r.Invoke("Bump", 1.0f);
    r.Invoke("Bump", 2.0f);
    // 59 frames are 0.983 s, just before the first call. Two more pass 1 s but stay well short of
    // the second call at 2 s.
    frames(59);
    EXPECT_EQ(r.counter, 0);
    frames(2);
    EXPECT_EQ(r.counter, 1);
    engine->time().timeScale = 0;
    frames(300);
    EXPECT_EQ(r.counter, 1) << "time scale 0 holds delayed calls";
    engine->time().timeScale = 1;
    EXPECT_TRUE(r.IsInvoking("Bump"));
    // 61 frames of scaled time have passed, so the second call was due about 59 frames from here;
    // 120 frames without it show that it was cancelled.
    r.CancelInvoke();
    frames(120);
    EXPECT_EQ(r.counter, 1);

    // A name with no registered method ends in a logged error, not an exception.
    r.Invoke("NoSuchMethod", 0);
    frames(1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "TestRecorder.NoSuchMethod couldn't be called"));
}

TEST_F(Timing, DelayedCallsAreDroppedWithTheirComponent) {
    auto& r = go->addComponent<Recorder>();
    r.Invoke("Bump", 0.1f);
    // 0.1 s is 6 frames, while the object goes at the end of the first. The 30 frames run well
    // past the moment the call was due.
    Destroy(go);
    frames(30);
    EXPECT_FALSE(log.contains(LogLevel::Error, ""));
}

TEST_F(Timing, FixedStepsFollowScaledTime) {
    struct Fixed : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto& f = go->addComponent<Fixed>();
    frames(60);
    // One second holds about 50 steps of 0.02 s; the tolerance of 1 allows for a step falling on
    // either side of the edge.
    EXPECT_NEAR(f.steps, 50, 1);
    // No scaled time passes from here, so the count stays near 50 while unscaled time reaches 120
    // / 60 = 2 s.
    engine->time().timeScale = 0;
    frames(60);
    EXPECT_NEAR(f.steps, 50, 1);
    EXPECT_NEAR(engine->time().unscaledTime, 2.0, 1e-5);
}
