#include "platform/input/Pointers.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputTypes.h"
#include "platform/input/OnScreenControls.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace platform {
namespace {

// A HUD as the game lays it out: a stick in the bottom-left corner, a look pad over the right
// half, a jump button over the pad and a UI button that switches "Mark" off.
const char* const kHud = R"({ "scene": "Hud", "objects": [
  { "name": "HUD", "components": [ { "type": "Canvas" }, { "type": "CanvasScaler" } ], "children": [
    { "name": "Stick", "components": [ { "type": "Image" }, { "type": "OnScreenStick" },
        { "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
          "anchoredPosition": [180, -180], "sizeDelta": [240, 240] } ] },
    { "name": "Pad", "components": [ { "type": "Image" }, { "type": "OnScreenTouchPad" },
        { "type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ] },
    { "name": "Jump", "components": [ { "type": "Image" }, { "type": "OnScreenButton" },
        { "type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
          "anchoredPosition": [-120, -120], "sizeDelta": [120, 120] } ] },
    { "name": "Pause", "components": [ { "type": "Image" },
        { "type": "Button", "onClick": [
          { "target": "mark", "type": "GameObject", "method": "SetActive", "arg": false } ] },
        { "type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
          "anchoredPosition": [-60, 60], "sizeDelta": [80, 80] } ] } ] },
  { "id": "mark", "name": "Mark" } ] })";

class PointerFixture : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerUiTypes();
        registerInputTypes();
        const auto file = data.path() / "Hud.scene.json";
        std::ofstream(file) << kHud;
        const auto r = engine->scenes().loadNow(file.string(), LoadSceneMode::Additive);
        ASSERT_TRUE(r.ok());
        scene = r.scene;
    }
    GameObject& object(const char* path) { return *scene->find(path); }
    Vector2 centreOf(const char* path) { return screenRectOf(object(path)).center(); }
    OnScreenStick& stick() { return *object("HUD/Stick").getComponent<OnScreenStick>(); }

    Scene* scene = nullptr;
};

// One pointer event: on the stick (at its centre plus an offset in screen pixels) or on the
// pad's centre plus an offset; or a lift.
struct Step {
    enum Kind { Down, Move, Up };
    Step(Kind k, int p, const char* at = "HUD/Stick", Vector2 by = {})
        : kind(k), pointer(p), on(at), offset(by) {}
    Kind kind;
    int pointer;
    const char* on;
    Vector2 offset;
};
struct TouchCase {
    const char* name;
    Vector2 screen;
    std::vector<Step> steps;
    float horizontal, vertical, lookX;
    int stickHeldBy; // 0: not held
};
void PrintTo(const TouchCase& c, std::ostream* os) {
    *os << c.name;
}

class TouchIdentity : public PointerFixture, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchIdentity, AControlBelongsToThePointerThatTookItUntilItLifts) {
    const TouchCase& c = GetParam();
    ui::setScreenSize(c.screen.x, c.screen.y);
    for (const Step& s : c.steps) {
        const Vector2 at = centreOf(s.on) + s.offset;
        if (s.kind == Step::Down) input::pointerDown(s.pointer, at);
        if (s.kind == Step::Move) input::pointerMove(s.pointer, at);
        if (s.kind == Step::Up) input::pointerUp(s.pointer);
    }
    frames(1);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), c.horizontal);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), c.vertical);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse X"), c.lookX);
    EXPECT_EQ(stick().held(), c.stickHeldBy != 0);
    if (c.stickHeldBy != 0) {
        EXPECT_EQ(stick().pointer(), c.stickHeldBy);
    }
}

using S = Step;
constexpr Vector2 kReference{1280, 720};
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchIdentity,
    ::testing::Values(
        TouchCase{"UpTheScreenIsUpTheStick",
                  kReference,
                  {{S::Down, 1}, {S::Move, 1, "HUD/Stick", {0, -50}}},
                  0,
                  0.5f,
                  0,
                  1},
        TouchCase{"ASecondFingerCannotTakeAHeldStickOver",
                  kReference,
                  {{S::Down, 1},
                   {S::Move, 1, "HUD/Stick", {50, 0}},
                   {S::Down, 2},
                   {S::Move, 2, "HUD/Stick", {0, -100}}},
                  0.5f,
                  0,
                  0,
                  1},
        TouchCase{"ASecondFingerLiftingDoesNotReleaseIt",
                  kReference,
                  {{S::Down, 1}, {S::Move, 1, "HUD/Stick", {50, 0}}, {S::Down, 2}, {S::Up, 2}},
                  0.5f,
                  0,
                  0,
                  1},
        TouchCase{"TheFirstFingerStillSteersAfterwards",
                  kReference,
                  {{S::Down, 1}, {S::Down, 2}, {S::Up, 2}, {S::Move, 1, "HUD/Stick", {0, 50}}},
                  0,
                  -0.5f,
                  0,
                  1},
        TouchCase{"LiftingTheFirstFingerReleasesIt",
                  kReference,
                  {{S::Down, 1}, {S::Move, 1, "HUD/Stick", {50, 0}}, {S::Up, 1}},
                  0,
                  0,
                  0,
                  0},
        TouchCase{"StickAndPadWithTwoFingers",
                  kReference,
                  {{S::Down, 1},
                   {S::Down, 2, "HUD/Pad"},
                   {S::Move, 2, "HUD/Pad", {10, 0}},
                   {S::Move, 1, "HUD/Stick", {100, 0}}},
                  1,
                  0,
                  1,
                  1},
        TouchCase{"ADragPastTheStickKeepsItAndLeavesThePadAlone",
                  kReference,
                  {{S::Down, 1}, {S::Move, 1, "HUD/Stick", {800, 0}}}, // over the pad
                  1,
                  0,
                  0,
                  1},
        TouchCase{"RangeIsInCanvasUnitsOnALargerScreen",
                  {2560, 1440},
                  {{S::Down, 1}, {S::Move, 1, "HUD/Stick", {100, 0}}},
                  0.5f,
                  0,
                  0,
                  1},
        TouchCase{"LookDragIsInCanvasUnitsOnASmallerScreen",
                  {640, 360},
                  {{S::Down, 3, "HUD/Pad"}, {S::Move, 3, "HUD/Pad", {5, 0}}},
                  0,
                  0,
                  1,
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

class Pointers : public PointerFixture {};

TEST_F(Pointers, AHeldOnScreenButtonIgnoresOtherFingers) {
    input::pointerDown(1, centreOf("HUD/Jump"));
    input::pointerDown(2, centreOf("HUD/Jump"));
    input::pointerUp(2);
    input::pointerMove(1, {10, 10}); // slides off: still held
    frames(1);
    EXPECT_TRUE(Input::getButton("Jump"));
    input::pointerUp(1);
    frames(1);
    EXPECT_FALSE(Input::getButton("Jump"));
    EXPECT_EQ(input::pointersDown(), 0);
}

TEST_F(Pointers, AUiButtonIsClickedWhenThePointerLiftsOverIt) {
    input::pointerDown(1, centreOf("HUD/Pause"));
    EXPECT_TRUE(object("Mark").activeSelf()) << "not on the way down";
    input::pointerMove(1, centreOf("HUD/Pause") + Vector2{30, 0});
    input::pointerUp(1);
    EXPECT_FALSE(object("Mark").activeSelf());
}

TEST_F(Pointers, SlidingOffAUiButtonCancelsTheClick) {
    input::pointerDown(1, centreOf("HUD/Pause"));
    input::pointerMove(1, centreOf("HUD/Stick"));
    input::pointerUp(1);
    EXPECT_TRUE(object("Mark").activeSelf());
    EXPECT_FALSE(stick().held()) << "a pointer that landed elsewhere does not take the stick";
}

} // namespace
} // namespace platform
