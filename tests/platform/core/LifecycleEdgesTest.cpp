// Lifecycle edges: components switched on in the middle of a frame, OnDisable while switching
// off, time scales out of range, tasks that return values, and the documented orders.
#include "Recorder.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <functional>
#include <gmock/gmock.h>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace platform;
using qmtest::calls;
using qmtest::joined;
using ::testing::ElementsAre;

namespace {

// Records its Start and frame hooks.
struct Hooked : Component {
    void Start() override { calls().push_back("Start"); }
    void FixedUpdate() override { calls().push_back("FixedUpdate"); }
    void Update() override { calls().push_back("Update"); }
    void LateUpdate() override { calls().push_back("LateUpdate"); }
    void OnGUI() override { calls().push_back("OnGUI"); }
};

// Runs `act` once, at the place of the frame named by `at`.
struct Activator : Component {
    std::string at;
    std::function<void()> act;
    void fire(const std::string& place) {
        if (place == at && act) std::exchange(act, nullptr)();
    }
    void Update() override { fire("Update"); }
    void LateUpdate() override { fire("LateUpdate"); }
    void Delayed() { fire("delayed call"); }
    Task waitAFrame() {
        co_await NextFrame{};
        fire("task");
    }
};

enum class How { SetActive, Enable, Add };

struct MidFrameCase {
    const char* name;
    const char* at;
    How how;
    const char* frame1; // what the switched-on component records in that frame
};
void PrintTo(const MidFrameCase& c, std::ostream* os) {
    *os << c.name;
}

} // namespace

class Lifecycle : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        qmtest::registerRecorder();
        registerType<Activator, Component>("LifecycleActivator")
            .method("Delayed", &Activator::Delayed);
        calls().clear();
    }
};

class MidFrame : public Lifecycle, public ::testing::WithParamInterface<MidFrameCase> {};

TEST_P(MidFrame, StartComesBeforeAnyFrameHook) {
    const MidFrameCase& c = GetParam();
    GameObject& target = engine->createGameObject("target");
    switch (c.how) {
    case How::SetActive:
        target.addComponent<Hooked>();
        target.SetActive(false);
        break;
    case How::Enable:
        target.addComponent<Hooked>().setEnabled(false);
        break;
    case How::Add:
        break;
    }
    auto& activator = engine->createGameObject("activator").addComponent<Activator>();
    activator.at = c.at;
    activator.act = [&target, how = c.how] {
        if (how == How::SetActive)
            target.SetActive(true);
        else if (how == How::Enable)
            target.getComponent<Hooked>()->setEnabled(true);
        else
            target.addComponent<Hooked>();
    };
    activator.Invoke("Delayed", 0);
    activator.StartCoroutine(activator.waitAFrame());
    for (auto [phase, place] :
         {std::pair{FramePhase::Animation, "Animation"}, {FramePhase::Render, "Render"}})
        engine->addSystem(phase, [&activator, place] { activator.fire(place); });

    engine->step(0.02f); // one fixed step a frame
    EXPECT_EQ(joined(calls()), c.frame1) << "the frame it is switched on in";
    calls().clear();
    engine->step(0.02f);
    EXPECT_EQ(joined(calls()), "FixedUpdate Update LateUpdate OnGUI") << "the next frame";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MidFrame,
    ::testing::Values(
        MidFrameCase{"ActivatedInUpdate", "Update", How::SetActive, "Start LateUpdate OnGUI"},
        MidFrameCase{"EnabledInUpdate", "Update", How::Enable, "Start LateUpdate OnGUI"},
        MidFrameCase{"AddedInUpdate", "Update", How::Add, "Start LateUpdate OnGUI"},
        MidFrameCase{"ActivatedByATask", "task", How::SetActive, "Start LateUpdate OnGUI"},
        MidFrameCase{"ActivatedByADelayedCall", "delayed call", How::SetActive,
                     "Start LateUpdate OnGUI"},
        MidFrameCase{"ActivatedByAnAnimationSystem", "Animation", How::SetActive,
                     "Start LateUpdate OnGUI"},
        MidFrameCase{"ActivatedInLateUpdate", "LateUpdate", How::SetActive, "Start OnGUI"},
        MidFrameCase{"EnabledInLateUpdate", "LateUpdate", How::Enable, "Start OnGUI"},
        MidFrameCase{"ActivatedByARenderSystem", "Render", How::SetActive, "Start OnGUI"}),
    [](const auto& info) { return std::string(info.param.name); });

// ----- OnDisable while switching off -----

namespace {

struct WatchesItsOwnDisable : Component {
    Task sideJob() {
        calls().push_back("task ran");
        co_await NextFrame{};
    }
    void OnDisable() override {
        calls().push_back(std::string("activeSelf=") +
                          (gameObject().activeSelf() ? "true" : "false"));
        calls().push_back(std::string("activeInHierarchy=") +
                          (gameObject().activeInHierarchy() ? "true" : "false"));
        calls().push_back(StartCoroutine(sideJob()) ? "task started" : "task refused");
    }
};

struct SwitchOffCase {
    const char* name;
    int switchedLevel; // 0: the object itself, 1: its parent, 2: its grandparent
    bool destroy;      // destroyed instead of switched off
    const char* seen;
    const char* error;
};
void PrintTo(const SwitchOffCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr const char* kInactive =
    "Coroutine couldn't be started because the game object 'watcher' is inactive!";
constexpr const char* kDestroyed =
    "Coroutine couldn't be started because the game object 'watcher' is being destroyed!";

} // namespace

class SwitchOff : public Lifecycle, public ::testing::WithParamInterface<SwitchOffCase> {};

TEST_P(SwitchOff, OnDisableSeesTheObjectAsItIsAndItsTasksAreRefused) {
    const SwitchOffCase& c = GetParam();
    GameObject& grandparent = engine->createGameObject("grandparent");
    GameObject& parent = engine->createGameObject("parent");
    GameObject& watcher = engine->createGameObject("watcher");
    parent.transform().setParent(&grandparent.transform());
    watcher.transform().setParent(&parent.transform());
    watcher.addComponent<WatchesItsOwnDisable>();
    frames(1);

    GameObject* levels[] = {&watcher, &parent, &grandparent};
    if (c.destroy)
        DestroyImmediate(levels[c.switchedLevel]);
    else
        levels[c.switchedLevel]->SetActive(false);
    EXPECT_EQ(joined(calls()), c.seen);
    EXPECT_TRUE(log.contains(LogLevel::Error, c.error));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchOff,
    ::testing::Values(
        SwitchOffCase{"Itself", 0, false, "activeSelf=false activeInHierarchy=false task refused",
                      kInactive},
        SwitchOffCase{"ItsParent", 1, false, "activeSelf=true activeInHierarchy=false task refused",
                      kInactive},
        SwitchOffCase{"ItsGrandparent", 2, false,
                      "activeSelf=true activeInHierarchy=false task refused", kInactive},
        // A destroyed object is not switched off: it reads active while it leaves the frame.
        SwitchOffCase{"ItselfDestroyed", 0, true,
                      "activeSelf=true activeInHierarchy=true task refused", kDestroyed},
        SwitchOffCase{"ItsParentDestroyed", 1, true,
                      "activeSelf=true activeInHierarchy=true task refused", kDestroyed}),
    [](const auto& info) { return std::string(info.param.name); });

// ----- time scale -----

TEST_F(Lifecycle, TimeScaleOutsideZeroToHundredIsRefusedNamingTheValue) {
    struct Row {
        double scale;
        const char* named;
    };
    const Row refused[] = {
        {-1, "Time.timeScale -1 is out of range"},
        {-1e-9, "Time.timeScale -1e-09 is out of range"},
        {100.5, "Time.timeScale 100.5 is out of range"},
        {1e300, "Time.timeScale 1e+300 is out of range"},
        {std::numeric_limits<double>::infinity(), "Time.timeScale inf is out of range"},
        {std::numeric_limits<double>::quiet_NaN(), "Time.timeScale nan is out of range"},
    };
    Time::setTimeScale(2);
    for (const Row& r : refused) {
        SCOPED_TRACE(r.named);
        log.clear();
        Time::setTimeScale(r.scale);
        EXPECT_EQ(Time::timeScale(), 2) << "the scale stays as it was";
        EXPECT_TRUE(log.contains(LogLevel::Error, r.named));
        EXPECT_TRUE(log.contains(LogLevel::Error, "between 0 and 100"));
    }
    for (double ok : {0.0, 0.5, 100.0}) {
        log.clear();
        Time::setTimeScale(ok);
        EXPECT_EQ(Time::timeScale(), static_cast<float>(ok));
        EXPECT_FALSE(log.contains(LogLevel::Error, ""));
    }
}

// ----- tasks that return values -----

namespace {

struct Downloader : Component {
    std::vector<std::string> got;
    TaskOf<int> size(int n) {
        co_await NextFrame{};
        co_return n * 10;
    }
    TaskOf<std::string> name() {
        co_await WaitForSeconds{0.1f};
        co_return std::string("icon.png");
    }
    TaskOf<int> total() {
        const int a = co_await size(1);
        const int b = co_await size(2);
        co_return a + b;
    }
    TaskOf<std::unique_ptr<int>> owned() { co_return std::make_unique<int>(7); }
    TaskOf<int> fails() {
        co_await NextFrame{};
        throw std::runtime_error("no network");
    }
    Task run() {
        got.push_back(std::to_string(co_await size(4)));
        got.push_back(co_await name());
        got.push_back(std::to_string(co_await total()));
        got.push_back(std::to_string(*co_await owned()));
        got.push_back(std::to_string(co_await fails()));
        got.push_back("not reached");
    }
};

} // namespace

TEST_F(Lifecycle, TasksReturnValuesToTheTaskAwaitingThem) {
    auto& d = engine->createGameObject("downloader").addComponent<Downloader>();
    d.StartCoroutine(d.run());
    frames(30);
    EXPECT_THAT(d.got, ElementsAre("40", "icon.png", "30", "7"))
        << "direct, after waits, nested, move-only";
    EXPECT_TRUE(log.contains(LogLevel::Error, "Exception in task: no network"))
        << "a failing task ends the chain; its awaiter is not resumed with a made-up value";

    // Switched off while an awaited task waits: the whole chain is freed, nothing resumes.
    auto& stopped = engine->createGameObject("stopped").addComponent<Downloader>();
    stopped.StartCoroutine(stopped.run());
    frames(1); // the first value is in; the chain now waits inside name()
    stopped.gameObject().SetActive(false);
    frames(30);
    EXPECT_THAT(stopped.got, ElementsAre("40"));
}

// ----- orders that hold and are documented -----

TEST_F(Lifecycle, OnDisableGoesChildrenFirstAndOnDestroyParentFirst) {
    GameObject& parent = engine->createGameObject("parent");
    GameObject& child = engine->createGameObject("child");
    GameObject& grandchild = engine->createGameObject("grandchild");
    child.transform().setParent(&parent.transform());
    grandchild.transform().setParent(&child.transform());
    for (GameObject* go : {&parent, &child, &grandchild})
        go->addComponent<qmtest::Recorder>();
    calls().clear();
    parent.SetActive(false);
    EXPECT_THAT(calls(),
                ElementsAre("grandchild.OnDisable", "child.OnDisable", "parent.OnDisable"));
    parent.SetActive(true);
    calls().clear();
    DestroyImmediate(&parent);
    EXPECT_THAT(calls(),
                ElementsAre("grandchild.OnDisable", "child.OnDisable", "parent.OnDisable",
                            "parent.OnDestroy", "child.OnDestroy", "grandchild.OnDestroy"));
}

TEST_F(Lifecycle, DelayedCallsStillFireOnSwitchedOffObjectsAndDisabledComponents) {
    GameObject& off = engine->createGameObject("off");
    auto& onOff = off.addComponent<qmtest::Recorder>();
    auto& disabled = engine->createGameObject("disabled").addComponent<qmtest::Recorder>();
    onOff.Invoke("Bump", 0.1f);
    disabled.Invoke("Bump", 0.1f);
    off.SetActive(false);
    disabled.setEnabled(false);
    frames(10);
    EXPECT_EQ(onOff.counter, 1);
    EXPECT_EQ(disabled.counter, 1);
}
