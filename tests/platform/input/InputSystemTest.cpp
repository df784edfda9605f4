#include "platform/input/InputSystem.h"

#include "platform/input/Input.h"
#include "platform/input/InputTypes.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace platform {
namespace {

class InputSystemTest : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerInputTypes();
    }
    InputSystem& input() { return engine->service<InputSystem>(); }
};

TEST_F(InputSystemTest, ScenarioPressIsDownAndHeldForOneFrameOnly) {
    input().pressButton("Jump");
    EXPECT_FALSE(Input::getButtonDown("Jump")) << "values change only when a frame latches them";
    frames(1);
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    EXPECT_TRUE(Input::getButton("Jump"));
    EXPECT_FALSE(Input::getButtonDown("Run"));
    frames(1);
    EXPECT_FALSE(Input::getButtonDown("Jump"));
    EXPECT_FALSE(Input::getButton("Jump"));
}

TEST_F(InputSystemTest, PressesInConsecutiveFramesAreEachDown) {
    int downs = 0;
    for (int i = 0; i < 2; ++i) {
        input().pressButton("Run");
        frames(1);
        downs += Input::getButtonDown("Run");
    }
    EXPECT_EQ(downs, 2);
}

TEST_F(InputSystemTest, HeldButtonIsDownInItsFirstFrameOnly) {
    input().setButton("Jump", true, InputSource::Device);
    frames(1);
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    for (int i = 0; i < 3; ++i) {
        frames(1);
        EXPECT_FALSE(Input::getButtonDown("Jump"));
        EXPECT_TRUE(Input::getButton("Jump"));
    }
    input().setButton("Jump", false, InputSource::Device);
    frames(1);
    EXPECT_FALSE(Input::getButton("Jump"));
}

TEST_F(InputSystemTest, PressAndReleaseBetweenTwoFramesStillCounts) {
    input().setButton("Jump", true, InputSource::Device);
    input().setButton("Jump", false, InputSource::Device);
    frames(1);
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    frames(1);
    EXPECT_FALSE(Input::getButton("Jump"));
}

TEST_F(InputSystemTest, AxisIsHeldUntilChangedAndLatchedPerFrame) {
    input().setAxis("Vertical", 1);
    for (int i = 0; i < 3; ++i) {
        frames(1);
        EXPECT_EQ(Input::getAxisRaw("Vertical"), 1);
        EXPECT_EQ(Input::getAxis("Vertical"), 1) << "the move axes are not smoothed";
    }
    input().setAxis("Vertical", -0.25f);
    EXPECT_EQ(Input::getAxisRaw("Vertical"), 1) << "a frame keeps the value it latched";
    frames(1);
    EXPECT_EQ(Input::getAxisRaw("Vertical"), -0.25f);
}

TEST_F(InputSystemTest, SourcesCombineByTheStrongestValue) {
    struct Case {
        float scenario, device, onScreen, expected;
    };
    const Case cases[] = {
        {1, 0, 0, 1}, {0.3f, 0, -0.7f, -0.7f}, {0, 0.5f, 0.2f, 0.5f}, {3, 0, 0, 1}, {0, -2, 0, -1},
    };
    for (const Case& c : cases) {
        input().setAxis("Horizontal", c.scenario, InputSource::Scenario);
        input().setAxis("Horizontal", c.device, InputSource::Device);
        input().setAxis("Horizontal", c.onScreen, InputSource::OnScreen);
        frames(1);
        EXPECT_EQ(Input::getAxisRaw("Horizontal"), c.expected)
            << c.scenario << " " << c.device << " " << c.onScreen;
    }
}

TEST_F(InputSystemTest, LookAxesAreSmoothedAndSettleExactly) {
    input().setAxis("Mouse X", 1);
    frames(1);
    EXPECT_EQ(Input::getAxisRaw("Mouse X"), 1);
    EXPECT_NEAR(Input::getAxis("Mouse X"), 1 - std::exp(-(1 / 60.f) / 0.1f), 1e-5f);
    frames(60);
    EXPECT_EQ(Input::getAxis("Mouse X"), 1);
    input().setAxis("Mouse X", 0);
    frames(1);
    EXPECT_GT(Input::getAxis("Mouse X"), 0.5f) << "releasing eases out too";
    frames(60);
    EXPECT_EQ(Input::getAxis("Mouse X"), 0);
}

TEST_F(InputSystemTest, DeltasLastOneFrameAndLookAxesAreNotClamped) {
    input().addAxisDelta("Mouse Y", 2, InputSource::Device);
    input().addAxisDelta("Mouse Y", 1.5f, InputSource::Device);
    frames(1);
    EXPECT_EQ(Input::getAxisRaw("Mouse Y"), 3.5f);
    frames(1);
    EXPECT_EQ(Input::getAxisRaw("Mouse Y"), 0);
}

TEST_F(InputSystemTest, UnknownNamesAreReportedOnceWithTheKnownOnes) {
    EXPECT_EQ(Input::getAxis("Horizonal"), 0);
    EXPECT_EQ(Input::getAxisRaw("Horizonal"), 0);
    EXPECT_FALSE(Input::getButtonDown("Fire"));
    input().pressButton("Fire");
    EXPECT_EQ(log.count("no such axis"), 1);
    EXPECT_EQ(log.count("no such button"), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Input: cannot read axis \"Horizonal\": no such axis "
                                              "(axes: \"Horizontal\", \"Vertical\", \"Mouse X\", "
                                              "\"Mouse Y\")"));
    EXPECT_TRUE(log.contains("(buttons: \"Jump\", \"Run\", \"UI Up\", \"UI Down\", \"UI Left\", "
                             "\"UI Right\", \"Submit\", \"Cancel\")"));
}

TEST_F(InputSystemTest, NonFiniteValuesAreRefused) {
    input().setAxis("Vertical", 0.5f);
    input().setAxis("Vertical", std::numeric_limits<float>::quiet_NaN());
    input().addAxisDelta("Mouse X", std::numeric_limits<float>::infinity(), InputSource::Device);
    frames(1);
    EXPECT_EQ(Input::getAxisRaw("Vertical"), 0.5f);
    EXPECT_EQ(Input::getAxisRaw("Mouse X"), 0);
    EXPECT_EQ(log.count("not a finite number"), 2);
}

TEST_F(InputSystemTest, DefinedAxesAndButtonsWork) {
    input().defineAxis("Zoom", {0, true});
    input().defineButton("Pause");
    input().setAxis("Zoom", -0.5f);
    input().pressButton("Pause");
    frames(1);
    EXPECT_EQ(Input::getAxis("Zoom"), -0.5f);
    EXPECT_TRUE(Input::getButtonDown("Pause"));
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
} // namespace platform
