#include "PhysicsFixture.h"

#include <functional>
#include <gmock/gmock.h>
#include <stdexcept>

using namespace platform;
using namespace qmtest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Triggers : public PhysicsFixture {
protected:
    // A static trigger volume around the origin and a ball with a body outside it.
    void SetUp() override {
        PhysicsFixture::SetUp();
        zone = &box("Zone", {0, 0, 0}, {2, 2, 2});
        zone->setIsTrigger(true);
        zone->gameObject().addComponent<TriggerLog>();
        GameObject& go = object("Ball", {-5, 0, 0});
        ball = &go.addComponent<SphereCollider>();
        body = &go.addComponent<Rigidbody>();
        body->setUseGravity(false);
        go.addComponent<TriggerLog>();
    }
    void moveBall(Vector3 to) {
        ball->transform().setPosition(to);
        steps(1);
    }

    BoxCollider* zone = nullptr;
    SphereCollider* ball = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(Triggers, EnterAndExitOnceEachPerCrossingOnBothObjects) {
    body->setVelocity({5, 0, 0}); // 0.1 per step: about 30 steps inside
    steps(100);
    EXPECT_THAT(triggerJournal(), ElementsAre("Zone enter Ball", "Ball enter Zone",
                                              "Zone exit Ball", "Ball exit Zone"));
    EXPECT_GT(ball->transform().position().x, 4) << "a trigger does not stop the ball";

    triggerJournal().clear();
    body->setVelocity({-5, 0, 0});
    steps(100);
    EXPECT_THAT(triggerJournal(), ElementsAre("Zone enter Ball", "Ball enter Zone",
                                              "Zone exit Ball", "Ball exit Zone"));
}

TEST_F(Triggers, ArriveAfterTheStepInWhichTheyTouch) {
    ball->transform().setPosition({0.5f, 0, 0});
    EXPECT_THAT(triggerJournal(), IsEmpty());
    steps(1);
    EXPECT_EQ(triggerJournal().size(), 2u);
    steps(5);
    EXPECT_EQ(triggerJournal().size(), 2u) << "staying inside reports nothing more";
}

TEST_F(Triggers, NeedABodyOnOneSide) {
    GameObject& post = object("Post", {0, 0, 0});
    post.addComponent<BoxCollider>();
    post.addComponent<TriggerLog>();
    auto& zone2 = box("Zone2", {0, 0, 0}, {3, 3, 3});
    zone2.setIsTrigger(true);
    steps(3);
    EXPECT_THAT(triggerJournal(), IsEmpty()) << "static colliders and static triggers never meet";

    body->setIsKinematic(true);
    moveBall({0.5f, 0, 0});
    EXPECT_THAT(triggerJournal(),
                ElementsAre("Zone enter Ball", "Ball enter Zone", "Ball enter Zone2"))
        << "a kinematic body counts";
}

TEST_F(Triggers, ExitWhenAColliderLeavesTheWorldWhileInside) {
    struct Case {
        const char* what;
        std::function<void()> leave;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"the ball's collider disabled",
         [this] { ball->setEnabled(false); },
         {"Zone exit Ball", "Ball exit Zone"}},
        {"the ball's object switched off",
         [this] { ball->gameObject().SetActive(false); },
         {"Zone exit Ball"}},
        {"the ball destroyed",
         [this] { DestroyImmediate(&ball->gameObject()); },
         {"Zone exit Ball"}},
        {"the ball's collider destroyed",
         [this] { DestroyImmediate(ball); },
         {"Zone exit Ball", "Ball exit Zone"}},
        {"the zone disabled",
         [this] { zone->setEnabled(false); },
         {"Zone exit Ball", "Ball exit Zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        moveBall({0.5f, 0, 0});
        triggerJournal().clear();
        c.leave();
        EXPECT_EQ(triggerJournal(), c.expected) << "at once";
        steps(3);
        EXPECT_EQ(triggerJournal(), c.expected) << "and only once";
    }
}

TEST_F(Triggers, ReenteringAfterBeingSwitchedBackOnInsideEntersAgain) {
    moveBall({0.5f, 0, 0});
    ball->setEnabled(false);
    ball->setEnabled(true);
    steps(1);
    EXPECT_THAT(triggerJournal(),
                ElementsAre("Zone enter Ball", "Ball enter Zone", "Zone exit Ball",
                            "Ball exit Zone", "Zone enter Ball", "Ball enter Zone"));
}

TEST_F(Triggers, ABodyReportsEachOfItsColliders) {
    GameObject& tail = object("Tail", {-1, 0, 0}, 0, &ball->transform());
    tail.addComponent<SphereCollider>().setRadius(0.25f);
    moveBall({1.5f, 0, 0}); // the ball's edge and the tail are both inside
    EXPECT_THAT(triggerJournal(), ElementsAre("Zone enter Ball", "Ball enter Zone",
                                              "Zone enter Tail", "Ball enter Zone"))
        << "the tail's enter also reaches the body's object";
}

TEST_F(Triggers, IgnoredLayerPairsReportNothing) {
    ball->gameObject().setLayer(9);
    zone->gameObject().setLayer(10);
    Physics::ignoreLayerCollision(9, 10);
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(10, 9));
    moveBall({0.5f, 0, 0});
    EXPECT_THAT(triggerJournal(), IsEmpty());

    Physics::ignoreLayerCollision(9, 10, false);
    steps(1);
    EXPECT_EQ(triggerJournal().size(), 2u) << "allowed again while inside: enter";
    triggerJournal().clear();
    ball->gameObject().setLayer(10);
    Physics::ignoreLayerCollision(10, 10);
    steps(1);
    EXPECT_THAT(triggerJournal(), ElementsAre("Zone exit Ball", "Ball exit Zone"))
        << "the pair stops being allowed: exit";
}

TEST_F(Triggers, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
    struct Thrower : Component {
        void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
    };
    zone->gameObject().addComponent<Thrower>();
    zone->gameObject().addComponent<TriggerLog>();
    moveBall({0.5f, 0, 0});
    EXPECT_TRUE(log.contains(LogLevel::Error, "Exception in Zone: boom"));
    EXPECT_THAT(triggerJournal(),
                ElementsAre("Zone enter Ball", "Zone enter Ball", "Ball enter Zone"));
}

TEST_F(Triggers, CallbacksMayDestroyWhatTheyTouch) {
    struct Destroyer : Component {
        void OnTriggerEnter(Collider& other) override { DestroyImmediate(&other.gameObject()); }
    };
    zone->gameObject().addComponent<Destroyer>();
    moveBall({0.5f, 0, 0});
    EXPECT_THAT(triggerJournal(), ElementsAre("Zone enter Ball", "Zone exit Ball"))
        << "the ball's own enter is dropped with it; the zone hears it leave";
    steps(2);
    EXPECT_EQ(triggerJournal().size(), 2u);
}

TEST_F(Triggers, AnUnloadedSceneHearsNothingButTheOthersHearTheExit) {
    moveBall({0.5f, 0, 0});
    triggerJournal().clear();
    Scene* level = emptyScene("Level");
    engine->scenes().setActiveScene(*level);
    GameObject& keeper = engine->createGameObject("Keeper");
    ball->transform().setParent(&keeper.transform()); // the ball moves to the other scene
    steps(1);
    engine->scenes().unloadSceneAsync("Test");
    steps(1);
    EXPECT_THAT(triggerJournal(), ElementsAre("Ball exit Zone"));
}
