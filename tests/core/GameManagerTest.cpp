/*
 * Exercises the game manager on a live engine: its tick list, its one-time init list, the lookup
 * of its instance and its small scene and service calls. Test components append to one shared
 * trace when called; frame() empties it, advances one frame and returns what was recorded, so a
 * test states both who was called and in which order. SetUp lets a game manager activate before
 * the test body starts, so the init-list test loads a scene with a manager of its own.
 */
#include "core/GameManager.h"

#include "app/Registration.h"
#include "character/ControllerInputManager.h"
#include "core/GameConstants.h"
#include "core/ServiceCalls.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/TypeBuilder.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <gmock/gmock.h>

using namespace platform;
using AS::GameManager;
using ::testing::ElementsAre;

namespace {

std::vector<std::string> trace;

// A tick-list subscriber as the core components are: joins when enabled, leaves when disabled.
struct Ticker : Component, AS::IUpdateOptimizer {
    // Runs after the name is recorded, so a callback that throws or leaves the list still shows up
    // in the trace for that frame.
    std::function<void(Ticker&)> onTick;
    void OnEnable() override { AddUpdate(); }
    void OnDisable() override { RemoveUpdate(); }
    void AddUpdate() override { AS::AddToTickList(*this); }
    void RemoveUpdate() override { AS::RemoveFromTickList(*this); }
    void TickUpdate() override {
        trace.push_back(gameObject().name());
        if (onTick) onTick(*this);
    }
};

// An init-list registrant.
struct Registrant : Component {
    // With true, Start leaves Init to the game manager's pass; with false the component
    // initialises itself in Start and the pass leaves it out, which keeps Init from running twice.
    bool InitFromGameManager = true;
    int inits = 0;
    void Awake() override { AS::RegisterForInit(*this); }
    void Start() override { AS::InitIfNotFromGameManager(*this); }
    void Init() {
        ++inits;
        trace.push_back("init " + gameObject().name());
    }
};

} // namespace

class GameManagerTest : public qmtest::EngineFixture {
protected:
    // Types are registered before the base brings the engine up, and the statics are reset before
    // the game manager exists, so that it starts without leftovers from an earlier test.
    void SetUp() override {
        app::registerAllTypes();
        EngineFixture::SetUp();
        trace.clear();
        game::resetGameStatics();
        gm = &engine->createGameObject("GameManager").addComponent<GameManager>();
        frames(1); // first activation
    }
    void TearDown() override {
        EngineFixture::TearDown();
        game::resetGameStatics();
    }
    Ticker& ticker(const std::string& name) {
        return engine->createGameObject(name).addComponent<Ticker>();
    }
    std::vector<std::string> frame() {
        trace.clear();
        frames(1);
        return trace;
    }
    GameManager* gm = nullptr;
};

TEST_F(GameManagerTest, TickListCallsEntriesInTheOrderTheyJoined) {
    EXPECT_TRUE(frame().empty()) << "nothing joined: no callback";
    ticker("a");
    ticker("b");
    ticker("c");
    EXPECT_THAT(frame(), ElementsAre("a", "b", "c"));
    EXPECT_THAT(frame(), ElementsAre("a", "b", "c"));
    // AddToTickList must leave the separate m_FixedTickUpdate list untouched.
    EXPECT_TRUE(gm->m_FixedTickUpdate.empty());
}

// The first pass covers a, b and c: late joins while a runs and must wait, and c is called
// although b has just disabled it. The second pass shows both changes, with c gone and late at the
// end.
TEST_F(GameManagerTest, APassWorksOnTheListAsItStoodWhenItBegan) {
    Ticker& a = ticker("a");
    Ticker& b = ticker("b");
    Ticker& c = ticker("c");
    a.onTick = [this](Ticker& self) {
        self.onTick = nullptr;
        ticker("late");
    };
    b.onTick = [&c](Ticker& self) {
        self.onTick = nullptr;
        c.setEnabled(false); // removed by an earlier callback: still called in this pass
    };
    // OnDisable has already taken c's entry away by the time this runs, so the removal finds
    // nothing to remove.
    c.onTick = [](Ticker& self) { self.RemoveUpdate(); };
    EXPECT_THAT(frame(), ElementsAre("a", "b", "c"));
    EXPECT_THAT(frame(), ElementsAre("a", "b", "late"));
}

// z stands behind self on purpose: removing an entry from a list while walking it by index would
// skip the next one.
TEST_F(GameManagerTest, ASubscriberRemovingItselfIsCalledInThatPassOnly) {
    ticker("a");
    Ticker& self = ticker("self");
    ticker("z");
    self.onTick = [](Ticker& t) { t.RemoveUpdate(); };
    EXPECT_THAT(frame(), ElementsAre("a", "self", "z"));
    EXPECT_THAT(frame(), ElementsAre("a", "z"));
}

// The list holds entries, not distinct components: OnEnable and the explicit AddUpdate give a two
// calls a frame, and one RemoveUpdate takes away one of them. Disabling and enabling b removes and
// adds one entry, so it is called once.
TEST_F(GameManagerTest, DuplicatesAndEnableDisableEnable) {
    Ticker& a = ticker("a");
    a.AddUpdate();
    EXPECT_THAT(frame(), ElementsAre("a", "a")) << "the same component twice: two entries";
    a.RemoveUpdate();
    EXPECT_THAT(frame(), ElementsAre("a"));

    Ticker& b = ticker("b");
    b.setEnabled(false);
    b.setEnabled(true);
    EXPECT_THAT(frame(), ElementsAre("a", "b"));
    b.RemoveUpdate();
    b.RemoveUpdate(); // no entry left: nothing happens
    EXPECT_THAT(frame(), ElementsAre("a"));
}

TEST_F(GameManagerTest, AFailingCallbackEndsOnlyThatPass) {
    ticker("a");
    Ticker& b = ticker("b");
    ticker("c");
    b.onTick = [](Ticker& self) {
        self.onTick = nullptr;
        throw std::runtime_error("tick failed");
    };
    // c is missing because the exception ends the pass at b; the entries themselves stay, so the
    // next frame reaches c again.
    EXPECT_THAT(frame(), ElementsAre("a", "b"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "tick failed"));
    EXPECT_THAT(frame(), ElementsAre("a", "b", "c"));
}

TEST_F(GameManagerTest, ADestroyedSubscriberThatNeverLeftIsNotCalled) {
    Ticker& a = ticker("a");
    ticker("b");
    a.AddUpdate(); // a second entry its OnDisable does not take away
    // OnDisable removes one of a's two entries during destruction. The other still refers to the
    // destroyed component, and the pass has to skip it.
    DestroyImmediate(&a.gameObject());
    EXPECT_THAT(frame(), ElementsAre("b"));
}

// Registrants join the list in Awake, ahead of the manager's pass, which is why second is covered
// although it stands after GM in the file.
TEST_F(GameManagerTest, InitListRunsOnceOnFirstActivationInCreationOrder) {
    const auto file = data.path() / "Init.scene.json";
    std::ofstream(file) << R"({ "scene": "Init", "objects": [
        { "name": "first", "components": [ { "type": "TestRegistrant" } ] },
        { "name": "self", "components": [ { "type": "TestRegistrant", "InitFromGameManager": false } ] },
        { "name": "GM", "components": [ { "type": "AS.GameManager" } ] },
        { "name": "second", "components": [ { "type": "TestRegistrant" } ] } ] })";
    registerType<Registrant, Component>("TestRegistrant")
        .field("InitFromGameManager", &Registrant::InitFromGameManager);
    ASSERT_TRUE(engine->scenes().loadNow(file.string()).ok());
    frames(1);
    // Starts follow file order, so "self" initialises itself before the game manager's pass.
    EXPECT_THAT(trace, ElementsAre("init self", "init first", "init second"))
        << "registrants created before the game manager find it by lookup";
    trace.clear();
    // The flag keeps its default of true, so Start does nothing, and the pass is not repeated;
    // three frames give a late call time to show.
    engine->createGameObject("late").addComponent<Registrant>();
    frames(3);
    EXPECT_TRUE(trace.empty())
        << "a registrant created after the first activation is not initialised";
    EXPECT_EQ(Time::targetFrameRate(), 60);
}

TEST_F(GameManagerTest, LookedUpInstanceIsRefoundAfterASceneChangeStoredOneIsNot) {
    EXPECT_EQ(GameManager::Instance(), gm);
    const auto file = data.path() / "Other.scene.json";
    std::ofstream(file)
        << R"({ "scene": "Other", "objects": [ { "name": "GM2", "components": [ { "type": "AS.GameManager" } ] } ] })";
    ASSERT_TRUE(engine->scenes().loadNow(file.string()).ok());
    GameManager* second = GameManager::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, gm);
    EXPECT_EQ(second->gameObject().name(), "GM2");

    emptyScene("Empty");
    ASSERT_TRUE(engine->scenes().loadNow((data.path() / "Empty.scene.json").string()).ok());
    EXPECT_EQ(GameManager::Instance(), nullptr);

    struct Stored : Component, AS::StoredInstance<Stored> {
        void Awake() override { claimInstance(*this); }
    };
    Stored& s = engine->createGameObject("stored").addComponent<Stored>();
    EXPECT_EQ(Stored::Instance(), &s);
    DestroyImmediate(&s.gameObject());
    engine->createGameObject("stored2").addComponent<Stored>().setEnabled(true);
    // stored2 is still alive here, so a search of the scene would find it; null shows that only
    // the stored slot is read.
    Stored::_Instance.reset();
    EXPECT_EQ(Stored::Instance(), nullptr) << "the stored variant never searches";
}

TEST_F(GameManagerTest, ServiceWrappersSwallowFailuresAndAnalyticsAlwaysLogs) {
    gm->GoogleAnalytic("hello world");
    EXPECT_TRUE(log.contains(LogLevel::Info, "hello world"));
    AS::serviceHooks().logScreen = [](const std::string&) { throw std::runtime_error("offline"); };
    // One hook throws a standard exception and the other a plain int, so catching std::exception
    // alone would not be enough.
    AS::serviceHooks().showInterstitial = [] { throw 42; };
    EXPECT_NO_THROW(gm->GoogleAnalytic("level 1"));
    EXPECT_NO_THROW(gm->Ads());
    EXPECT_TRUE(log.contains(LogLevel::Info, "level 1"));
    std::string seen;
    AS::serviceHooks().logScreen = [&seen](const std::string& s) { seen = s; };
    gm->GoogleAnalytic("menu");
    EXPECT_EQ(seen, "menu");
}

TEST_F(GameManagerTest, SceneServicesPlacePlayerSwitchControlAndScaleTime) {
    GameObject& player = engine->createGameObject("Player");
    auto& animator = player.addComponent<Animator>();
    auto& input = player.addComponent<AS::ControllerInputManager>();
    gm->Player = &animator;
    // The first activation in SetUp ran while Player was unset, so the call is made by hand here.
    // It takes Controller from the player's object, and SetControlls then acts on that component.
    gm->InitAllBehavior();
    EXPECT_EQ(gm->Controller.get(), &input);
    gm->SetControlls(false);
    EXPECT_FALSE(input.CanControl);

    GameObject& spot = engine->createGameObject("Spot");
    spot.transform().setPositionAndRotation({3, 0, 4}, Quaternion::euler(0, 90, 0));
    gm->SetPlayerPosition(&spot.transform());
    EXPECT_EQ(player.transform().position(), Vector3(3, 0, 4));
    EXPECT_EQ(player.transform().rotation(), Quaternion::euler(0, 90, 0));

    gm->TimeScale(0);
    EXPECT_EQ(Time::timeScale(), 0);
}
