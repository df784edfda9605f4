#include "PhysicsFixture.h"

using namespace platform;
using namespace qmtest;

namespace {

class Sleeping : public PhysicsFixture {
protected:
    // Three layers of 3 x 3 boxes released a centimetre apart onto the floor.
    std::vector<Rigidbody*> pile() {
        floor();
        std::vector<Rigidbody*> out;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                for (int z = 0; z < 3; ++z) {
                    auto& c =
                        box("Crate",
                            {static_cast<float>(x) * 0.52f, 0.26f + 0.51f * static_cast<float>(y),
                             static_cast<float>(z) * 0.52f},
                            {0.5f, 0.5f, 0.5f});
                    out.push_back(&c.gameObject().addComponent<Rigidbody>());
                }
        return out;
    }
    static int sleeping(const std::vector<Rigidbody*>& bodies) {
        int n = 0;
        for (const Rigidbody* rb : bodies)
            n += rb->isSleeping() ? 1 : 0;
        return n;
    }
};

TEST_F(Sleeping, ASettledPileFallsAsleepWithinTwoSecondsAndStaysPut) {
    const auto bodies = pile();
    steps(1);
    EXPECT_EQ(sleeping(bodies), 0);
    steps(100); // 2 s
    EXPECT_EQ(sleeping(bodies), 27);
    std::vector<std::uint64_t> stamps;
    for (const Rigidbody* rb : bodies)
        stamps.push_back(rb->transform().changeStamp());
    steps(50);
    for (std::size_t i = 0; i < bodies.size(); ++i)
        EXPECT_EQ(bodies[i]->transform().changeStamp(), stamps[i]) << "asleep: never written";
    EXPECT_EQ(sleeping(bodies), 27);
}

TEST_F(Sleeping, WakesWhenTouchedMovedPushedOrWoken) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> act;
        bool atOnce;    // else from the next query or step, which sees the write
        bool wholePile; // the neighbours wake too (they are touched)
    };
    const Case cases[] = {
        {"a force",
         [](Rigidbody& rb) {
             rb.addForce({0, 500, 0});
         },
         true, true},
        {"a velocity",
         [](Rigidbody& rb) {
             rb.setVelocity({0, 3, 0});
         },
         true, true},
        {"its transform written",
         [](Rigidbody& rb) {
             rb.transform().translate({0, 0.001f, 0});
         },
         false, false},
        {"wakeUp", [](Rigidbody& rb) { rb.wakeUp(); }, true, false},
        {"movePosition",
         [](Rigidbody& rb) {
             rb.movePosition(rb.transform().position() + Vector3{0, 0.001f, 0});
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bodies = pile();
        steps(100);
        ASSERT_EQ(sleeping(bodies), 27);
        Rigidbody& top = *bodies.back();
        c.act(top);
        if (c.atOnce) {
            EXPECT_FALSE(top.isSleeping()) << "at once";
        }
        steps(1);
        EXPECT_FALSE(top.isSleeping());
        if (c.wholePile) {
            EXPECT_LT(sleeping(bodies), 27);
        }
        for (Rigidbody* rb : bodies)
            DestroyImmediate(&rb->gameObject());
        DestroyImmediate(scene->find("Floor"));
    }

    // Something falling onto the pile wakes what it lands on.
    const auto bodies = pile();
    steps(100);
    ASSERT_EQ(sleeping(bodies), 27);
    GameObject& ball = object("Ball", {0.52f, 3, 0.52f});
    ball.addComponent<SphereCollider>().setRadius(0.2f);
    ball.addComponent<Rigidbody>().setMass(5);
    for (int i = 0; i < 40 && sleeping(bodies) == 27; ++i)
        steps(1);
    EXPECT_LT(sleeping(bodies), 27) << "the ball's landing wakes the pile";
}

TEST_F(Sleeping, SleepStopsABodyAtOnce) {
    Rigidbody& rb = box("Crate", {0, 5, 0}).gameObject().addComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setVelocity({1, 0, 0});
    steps(1);
    EXPECT_FALSE(rb.isSleeping());
    rb.sleep();
    EXPECT_TRUE(rb.isSleeping());
    EXPECT_EQ(rb.velocity(), Vector3::zero);
    const Vector3 at = rb.transform().position();
    steps(10);
    EXPECT_EQ(rb.transform().position(), at);
    EXPECT_TRUE(rb.isSleeping());
    rb.gameObject().SetActive(false);
    EXPECT_FALSE(rb.isSleeping()) << "out of the world";
}

} // namespace
