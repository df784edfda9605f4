#include "platform/input/OnScreenControls.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/InputTypes.h"
#include "platform/ui/CanvasGroup.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <gtest/gtest.h>

namespace platform {
namespace {

class OnScreenControlsTest : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerInputTypes();
    }
    InputSystem& input() { return engine->service<InputSystem>(); }
    template <class T> T& control(const char* name) {
        return engine->createGameObject(name).addComponent<T>();
    }
};

TEST_F(OnScreenControlsTest, StickDeflectsBothAxesWithinTheUnitCircle) {
    auto& stick = control<OnScreenStick>("Stick");
    ASSERT_TRUE(stick.touchDown(0, {200, 200}));
    stick.touchMove(0, {250, 170});
    frames(1);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), 0.3f) << "up the screen is up the stick";
    stick.touchMove(0, {500, 600});
    frames(1);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 0.6f);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), -0.8f);
    stick.touchUp(0);
    frames(1);
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), 0);
    EXPECT_EQ(Input::getAxisRaw("Vertical"), 0);
}

TEST_F(OnScreenControlsTest, ControlsGroupStopsTouchesAndControlsLetGo) {
    auto& group = engine->createGameObject("Controls").addComponent<CanvasGroup>();
    auto& stick = control<OnScreenStick>("Stick");
    auto& jump = control<OnScreenButton>("Jump");
    stick.transform().setParent(&group.transform());
    jump.transform().setParent(&group.transform());

    ASSERT_TRUE(stick.touchDown(0, {0, 0}));
    stick.touchMove(0, {0, 100});
    group.blocksRaycasts = false;
    EXPECT_FALSE(jump.touchDown(1));
    stick.touchMove(0, {0, 50});
    EXPECT_FALSE(stick.held()) << "a control that may no longer take the touch lets it go";
    frames(1);
    EXPECT_EQ(Input::getAxisRaw("Vertical"), 0);
    EXPECT_FALSE(Input::getButton("Jump"));

    group.blocksRaycasts = true;
    group.interactable = false;
    EXPECT_FALSE(jump.touchDown(1)) << "a group that is not interactable keeps touches too";
    group.interactable = true;
    EXPECT_TRUE(jump.touchDown(1));
    jump.touchUp(1);
    jump.gameObject().SetActive(false);
    EXPECT_FALSE(jump.touchDown(1)) << "inactive controls take no touches";
}

TEST_F(OnScreenControlsTest, ButtonIsDownOnceAndHeldWhileTouched) {
    auto& run = control<OnScreenButton>("Run");
    run.buttonName = "Run";
    ASSERT_TRUE(run.touchDown(0));
    frames(1);
    EXPECT_TRUE(Input::getButtonDown("Run"));
    frames(1);
    EXPECT_FALSE(Input::getButtonDown("Run"));
    EXPECT_TRUE(Input::getButton("Run"));
    run.gameObject().SetActive(false);
    frames(1);
    EXPECT_FALSE(Input::getButton("Run")) << "switching a control off releases it";
}

TEST_F(OnScreenControlsTest, TouchPadGivesEachFramesDrag) {
    auto& pad = control<OnScreenTouchPad>("Look");
    ASSERT_TRUE(pad.touchDown(0, {100, 100}));
    pad.touchMove(0, {110, 95});
    pad.touchMove(0, {120, 90});
    frames(1);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse X"), 2);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse Y"), 1) << "a drag up the screen looks up";
    frames(1);
    EXPECT_EQ(Input::getAxisRaw("Mouse X"), 0) << "no drag in a frame is no look input";
}

TEST_F(OnScreenControlsTest, SceneFieldsLoadAndUnknownNamesAreReported) {
    const auto file = data.path() / "Controls.scene.json";
    std::ofstream(file) << R"({ "scene": "Controls", "objects": [
        { "id": "stick", "name": "Stick", "components": [
            { "type": "OnScreenStick", "horizontalAxis": "Mouse X", "verticalAxis": "Mouse Y",
              "movementRange": 50 } ] },
        { "id": "bad", "name": "Bad", "components": [
            { "type": "OnScreenButton", "buttonName": "Jmup" } ] } ] })";
    const auto result = engine->scenes().loadNow(file.string(), LoadSceneMode::Additive);
    ASSERT_TRUE(result.ok());
    auto* stick = result.scene->find("Stick")->getComponent<OnScreenStick>();
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->horizontalAxis, "Mouse X");
    EXPECT_EQ(stick->movementRange, 50);
    EXPECT_TRUE(
        log.contains(LogLevel::Error, "OnScreenButton on \"Bad\" names the button \"Jmup\""));
    EXPECT_NE(types::find("OnScreenTouchPad"), nullptr);
}

} // namespace
} // namespace platform
