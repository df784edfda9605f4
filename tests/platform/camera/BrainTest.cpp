#include "CameraFixture.h"
#include "platform/camera/CameraRig.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace platform {
namespace {

class BrainTest : public qmtest::CameraFixture {};

TEST_F(BrainTest, LiveCameraIsTheHighestPriorityAndTheLatestOnATie) {
    auto& a = still("A", {1, 0, 0}, 10);
    auto& b = still("B", {2, 0, 0}, 10);
    auto& c = still("C", {3, 0, 0}, 5);
    struct Change {
        const char* what;
        std::function<void()> apply;
        VirtualCameraBase* live;
    };
    const Change changes[] = {
        {"tie: the later one", [] {}, &b},
        {"the latest leaves", [&] { b.gameObject().SetActive(false); }, &a},
        {"back again, now the latest", [&] { b.gameObject().SetActive(true); }, &b},
        {"re-enabling makes it the latest", [&] { a.setEnabled(false), a.setEnabled(true); }, &a},
        {"a higher priority wins", [&] { c.m_Priority = 11; }, &c},
        {"a lower priority loses", [&] { c.m_Priority = -1; }, &a},
        {"raising a priority is not activating", [&] { b.m_Priority = 10; }, &a},
        {"destroyed cameras drop out", [&] { DestroyImmediate(&a.gameObject()); }, &b},
    };
    for (const Change& change : changes) {
        change.apply();
        step();
        EXPECT_EQ(brain->activeVirtualCamera(), change.live) << change.what;
        EXPECT_EQ(shown(), change.live->transform().position()) << change.what;
    }
}

TEST_F(BrainTest, NoVirtualCameraLeavesTheRenderingCameraWhereItIs) {
    auto& only = still("Only", {4, 0, 0});
    step();
    only.gameObject().SetActive(false);
    step();
    EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
    EXPECT_EQ(shown(), Vector3(4, 0, 0));
}

TEST_F(BrainTest, UpdateMethodsChooseWhenTheBrainRuns) {
    struct Case {
        UpdateMethod method;
        bool afterShortFrame; // a frame without a physics step
        bool afterLongFrame;  // a frame with physics steps
    };
    const Case cases[] = {
        {UpdateMethod::FixedUpdate, false, true},
        {UpdateMethod::LateUpdate, true, true},
        {UpdateMethod::SmartUpdate, true, true},
        {UpdateMethod::ManualUpdate, false, false},
    };
    auto& cam = still("Cam", {0, 0, 0});
    step();
    float x = 0;
    for (const Case& c : cases) {
        const std::string name(enumName(c.method));
        brain->m_UpdateMethod = c.method;
        frames(1, 0.05f); // leaves the physics clock just short of a step
        cam.transform().setPosition({++x, 0, 0});
        frames(1, 0.001f);
        EXPECT_EQ(shown().x == x, c.afterShortFrame) << name;
        frames(1, 0.05f);
        EXPECT_EQ(shown().x == x, c.afterLongFrame) << name;
        brain->manualUpdate();
        EXPECT_EQ(shown().x, x) << name << ": a manual update runs whatever the method";
    }
}

TEST_F(BrainTest, ActivationEventsNameTheIncomingAndOutgoingCamera) {
    std::vector<std::pair<VirtualCameraBase*, VirtualCameraBase*>> seen;
    int sceneEvents = 0;
    const int id = brain->addActivationListener(
        [&](VirtualCameraBase* in, VirtualCameraBase* out) { seen.emplace_back(in, out); });
    brain->m_CameraActivatedEvent.AddListener([&] { ++sceneEvents; });
    auto& a = still("A", {0, 0, 0});
    step(3);
    auto& b = still("B", {0, 0, 0}, 20);
    step(3);
    b.m_Priority = 0;
    step();
    using Pair = std::pair<VirtualCameraBase*, VirtualCameraBase*>;
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], Pair(&a, nullptr));
    EXPECT_EQ(seen[1], Pair(&b, &a));
    EXPECT_EQ(seen[2], Pair(&a, &b));
    EXPECT_EQ(sceneEvents, 3);
    brain->removeActivationListener(id);
    b.m_Priority = 30;
    step();
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(BrainTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), camera);
    auto& other = engine->createGameObject("Other").addComponent<Camera>();
    other.gameObject().setTag("MainCamera");
    camera->setEnabled(false);
    EXPECT_EQ(Camera::main(), &other);
    other.gameObject().setTag("Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(BrainTest, FollowCameraKeepsItsOffsetAndLooksAtItsTarget) {
    GameObject& player = engine->createGameObject("Player");
    player.transform().setEulerAngles({0, 90, 0});
    auto& cam = still("Follow", {50, 50, 50});
    cam.m_Follow = &player.transform();
    cam.m_LookAt = &player.transform();
    struct Case {
        BindingMode mode;
        Vector3 expected;
    };
    for (const Case c : {Case{BindingMode::WorldSpace, {0, 2, -6}},
                         Case{BindingMode::LockToTargetWithWorldUp, {-6, 2, 0}}}) {
        cam.m_BindingMode = c.mode;
        cam.gameObject().SetActive(false);
        cam.gameObject().SetActive(true);
        step();
        EXPECT_EQ(shown(), c.expected) << enumName(c.mode) << ": a camera going live is not damped";
        EXPECT_NEAR(Vector3::angle(brain->transform().forward(), -c.expected), 0, 1e-3f);
    }
}

TEST_F(BrainTest, FollowDampingIsFrameRateIndependent) {
    Vector3 reached[2];
    for (int run = 0; run < 2; ++run) {
        GameObject& target = engine->createGameObject("Target");
        auto& cam = still("Follow", {});
        cam.m_Follow = &target.transform();
        cam.m_BindingMode = BindingMode::WorldSpace;
        cam.m_FollowOffset = {};
        step();
        target.transform().setPosition({10, 0, 0});
        const int n = run == 0 ? 16 : 64;
        frames(n, 1.f / static_cast<float>(n));
        reached[run] = shown();
        DestroyImmediate(&cam.gameObject());
        DestroyImmediate(&target);
    }
    EXPECT_NEAR(reached[0].x, 9.9f, 1e-3f) << "99% of the way in the damping time";
    EXPECT_NEAR(reached[1].x, reached[0].x, 1e-3f);
}

} // namespace
} // namespace platform
