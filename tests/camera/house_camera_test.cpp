// The player's orbit camera in the shipped house, at the start of every level: it is the camera
// shown, it starts looking the way the player was placed facing, the look input turns it all the
// way round, and at every heading nothing stands between it and the player.

#include "camera/CameraManager.h"
#include "character/ControllerInputManager.h"
#include "core/Activity.h"
#include "levels/level3to5_house.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/FreeLookCamera.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Format.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>
#include <string>

using namespace platform;

namespace {

constexpr float kChestHeight = 1.1f; // where the orbit camera aims, above the player's feet
constexpr float kFarEnough = 3;      // metres from the chest; the middle ring is 4.3 m out

float headingOf(Vector3 v) {
    return std::atan2(v.x, v.z) * Mathf::Rad2Deg;
}

class HouseCamera : public levelplay::HouseLevel, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        HouseLevel::SetUp();
        start(GetParam());
        auto* cameras = AS::CameraManager::Instance();
        ASSERT_NE(cameras, nullptr);
        brain = cameras->CameraBrain.get();
        orbit = cameras->MainCamera.get();
        input = AS::GameManager::Instance()->Controller.get();
        ASSERT_TRUE(brain && orbit && input);
        // Level 1 opens with a cutscene a moment after the cover lifts: wait until the player
        // has had the orbit camera and control for a second.
        int steady = 0;
        for (int i = 0; i < 1200 && steady < 60; ++i) {
            frames(1);
            steady = playing() ? steady + 1 : 0;
        }
        ASSERT_TRUE(playing()) << "live: "
                               << (brain->activeVirtualCamera()
                                       ? brain->activeVirtualCamera()->gameObject().name()
                                       : "none");
    }
    bool playing() const {
        return brain->activeVirtualCamera() == orbit && !brain->isBlending() && input->CanControl;
    }
    Vector3 view() const { return brain->transform().position(); }
    float viewHeading() const { return headingOf(brain->transform().forward()); }
    // What a ray from the player's chest to the lens meets first (anything but the player), or
    // an empty string. From the chest, so a lens inside a wall is caught as well. Also a lens
    // closer to the chest than kFarEnough: the player's back fills the screen.
    std::string blocker() const {
        const Vector3 chest = player().position() + Vector3(0, kChestHeight, 0);
        const Vector3 out = view() - chest;
        const int playerLayer = LayerMask::nameToLayer("Player");
        const auto hit = Physics::raycast(chest, out, out.magnitude(), ~(1 << playerLayer),
                                          QueryTriggerInteraction::Ignore);
        if (hit) return hit->collider->gameObject().name();
        return out.magnitude() < kFarEnough ? "too close: " + std::to_string(out.magnitude())
                                            : std::string();
    }

    CameraBrain* brain = nullptr;
    FreeLookCamera* orbit = nullptr;
    AS::ControllerInputManager* input = nullptr;
};

TEST_P(HouseCamera, StartsTheWayThePlayerIsPlacedAndLooksRoundWithNothingInTheWay) {
    const Transform* spawn =
        AS::ActivityManager::Instance()->currentActivity->PlayerInitPosition.get();
    ASSERT_NE(spawn, nullptr);
    EXPECT_NEAR(Mathf::deltaAngle(viewHeading(), headingOf(spawn->forward())), 0, 10)
        << "the camera starts looking the way the level starts the player facing";
    EXPECT_EQ(blocker(), "") << "at the start, from " << toString(view());

    auto& devices = engine->service<InputSystem>();
    devices.setAxis("Mouse X", 1);
    float turned = 0;
    float before = viewHeading();
    for (int i = 1; i <= 90; ++i) { // 300 degrees a second: a full turn and a bit
        frames(1);
        turned += Mathf::deltaAngle(before, viewHeading());
        before = viewHeading();
        if (i % 3 == 0) {
            EXPECT_EQ(blocker(), "") << "turned " << turned << ", from " << toString(view());
        }
    }
    EXPECT_GT(turned, 360) << "the look input turns the view";

    devices.setAxis("Mouse X", 0);
    const float height = view().y;
    devices.setAxis("Mouse Y", 1);
    frames(30);
    devices.setAxis("Mouse Y", 0);
    frames(30);
    EXPECT_GT(std::abs(view().y - height), 0.3f) << "the vertical look input moves the view too";
    EXPECT_EQ(blocker(), "") << "from " << toString(view());
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, HouseCamera, ::testing::Range(1, 6),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

} // namespace
