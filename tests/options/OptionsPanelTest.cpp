// The options panel in the shipped main menu, played headless: the mouse (clicks by path), the
// keyboard and controller's menu buttons, rebinding with a swap, and reset.

#include "options/OptionsPanel.h"

#include "options/OptionsStore.h"
#include "platform/core/Find.h"
#include "platform/input/Bindings.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Click.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

#include <gmock/gmock.h>

using namespace options;
using platform::BindAction;
using platform::BindDevice;

namespace {

// Common start of the paths to the option rows. The tests wrap it in std::string before adding to
// it, since two character pointers cannot be joined with a plus sign.
constexpr const char* kRows = "Options/Panel/Rows/";

// Opens the panel the way a player does, by a click in the main menu. Each action helper then runs
// one or more frames, so that a test reads the state after the panel has dealt with the input.
class OptionsPanelTest : public qmtest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        const auto r = engine->scenes().loadNow("MainMenu");
        ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
        frames(1);
        ASSERT_TRUE(platform::ui::click("Canvas/Options").delivered);
        frames(1);
        // Looked up after the click and a frame, once the panel has been opened.
        panel_ = platform::findObjectOfType<OptionsPanel>();
        ASSERT_TRUE(panel_);
    }
    OptionsPanel& panel() { return *panel_; }
    bool shown() { return panel_->gameObject().activeInHierarchy(); }
    OptionsPanel* panel_ = nullptr;
    const GameOptions& current() { return engine->service<OptionsStore>().current(); }
    // A failed assertion leaves this helper but not the calling test, which goes on with its next
    // line. The path is added to the message to show which click was lost.
    void click(const std::string& path) {
        ASSERT_TRUE(platform::ui::click(path).delivered) << path;
        frames(1);
    }
    void press(const char* button) {
        engine->service<platform::InputSystem>().pressButton(button);
        frames(2);
    }
    // Searches the object and its children, inactive ones included, so the same helper works for a
    // label and for a button that holds its label in a child.
    std::string text(const std::string& path) {
        return platform::findGameObject(path)->getComponentInChildren<platform::Text>(true)->text;
    }
    platform::InputBindingsService& bindings() {
        return engine->service<platform::InputBindingsService>();
    }
};

TEST_F(OptionsPanelTest, TheMouseStepsValuesAndTheLabelsFollow) {
    EXPECT_TRUE(shown());
    EXPECT_EQ(text(std::string(kRows) + "Sound/MusicVolume/Value"), "100 %");
    // Each click takes off 10, so three of them lead from 100 to 70.
    for (int i = 0; i < 3; ++i)
        click(std::string(kRows) + "Sound/MusicVolume/Less");
    EXPECT_EQ(current().musicVolume, 70);
    EXPECT_EQ(text(std::string(kRows) + "Sound/MusicVolume/Value"), "70 %");
    click("Options/Panel/Tabs/Picture");
    click(std::string(kRows) + "Picture/FrameCap/More");
    EXPECT_EQ(current().frameCap, 30) << "from no cap to the lowest one";
    // One step below the lowest cap of 30 leads back to 0, the value for no cap, so the two ends
    // of this row join up.
    click(std::string(kRows) + "Picture/FrameCap/Less");
    EXPECT_EQ(current().frameCap, 0);
    click(std::string(kRows) + "Picture/CameraShake/Value");
    EXPECT_FALSE(current().cameraShake);
    EXPECT_EQ(text(std::string(kRows) + "Picture/CameraShake/Value"), "Off");
    click("Options/Panel/Reset");
    EXPECT_EQ(current(), GameOptions{});
    click("Options/Panel/Back");
    EXPECT_FALSE(shown());
    EXPECT_TRUE(platform::ui::click("Canvas/Play").delivered) << "the menu takes touches again";
}

TEST_F(OptionsPanelTest, TheMenuButtonsMoveTheFocusStepValuesAndGoBack) {
    EXPECT_EQ(panel().focusedPath(), "Options/Panel/Rows/Sound/MusicVolume/Less");
    press("UI Left");
    EXPECT_EQ(current().musicVolume, 90) << "Left steps the focused value down";
    press("UI Down");
    press("UI Right");
    EXPECT_EQ(current().effectsVolume, 100) << "already at the top";
    press("UI Left");
    EXPECT_EQ(current().effectsVolume, 90);
    press("UI Down");
    EXPECT_EQ(panel().focusedPath(), "Options/Panel/Reset");
    press("UI Right");
    EXPECT_EQ(panel().focusedPath(), "Options/Panel/Back");
    // Two rows lie between the bottom buttons and the tabs, so three presses reach the tabs and
    // the fourth has to leave the focus there without wrapping round to the bottom.
    for (int i = 0; i < 4; ++i)
        press("UI Up");
    EXPECT_EQ(panel().focusedPath(), "Options/Panel/Tabs/Sound") << "the tabs sit above the rows";
    press("UI Right");
    EXPECT_EQ(panel().focusedPath(), "Options/Panel/Tabs/Keys");
    // Down lands in the rows of the Keys tab, which shows that moving the focus onto a tab is
    // enough to switch the page, with no press to confirm it.
    press("UI Down");
    EXPECT_EQ(panel().focusedPath(), "Options/Panel/Rows/Keys/Moveforward/Key1");
    press("Cancel");
    EXPECT_FALSE(shown()) << "Escape or B goes back";
}

TEST_F(OptionsPanelTest, RebindingTakesTheNextKeyAndOffersASwapForATakenOne) {
    click("Options/Panel/Tabs/Keys");
    const std::string jump = std::string(kRows) + "Keys/Jump/";
    click(jump + "Key1");
    EXPECT_EQ(bindings().capturing(), BindDevice::Keyboard);
    EXPECT_EQ(text(jump + "Key1"), "...");
    EXPECT_THAT(panel().message(), ::testing::HasSubstr("Press the key or mouse button for Jump"));
    // Plays the part of the device layer, which would report the pressed key. The panel picks it
    // up in the following frame, so the checks come after frames(1).
    bindings().offerCaptured(BindDevice::Keyboard, "J");
    frames(1);
    EXPECT_EQ(current().bindings.keys[static_cast<int>(BindAction::Jump)][0], "J");
    EXPECT_EQ(text(jump + "Key1"), "J");

    // W moves forward: taking it offers a swap; keeping changes nothing.
    click(jump + "Key1");
    bindings().offerCaptured(BindDevice::Keyboard, "W");
    frames(1);
    EXPECT_THAT(panel().message(), ::testing::HasSubstr("W is already Move forward"));
    EXPECT_TRUE(platform::findGameObject("Options/Panel/Confirm"));
    // While the question is open, Cancel answers it. The same button closes the whole panel when
    // no question is shown.
    press("Cancel");
    EXPECT_EQ(current().bindings.keys[static_cast<int>(BindAction::Jump)][0], "J");
    EXPECT_TRUE(shown()) << "Cancel declined the swap only";
    click(jump + "Key1");
    bindings().offerCaptured(BindDevice::Keyboard, "W");
    frames(1);
    click("Options/Panel/Confirm/Swap");
    // A swap keeps both actions usable: Jump gets W, and Move forward gets J, the key Jump had
    // until now.
    EXPECT_EQ(current().bindings.keys[static_cast<int>(BindAction::Jump)][0], "W");
    EXPECT_EQ(current().bindings.keys[static_cast<int>(BindAction::MoveForward)][0], "J");

    // The controller: a stick cannot jump; a button can, swapping with the one that had it.
    click(jump + "Pad");
    EXPECT_EQ(bindings().capturing(), BindDevice::Controller);
    bindings().offerCaptured(BindDevice::Controller, "Left Stick");
    frames(1);
    // A refused input leaves the old button in place, so the next capture starts from A again.
    EXPECT_EQ(current().bindings.pad[static_cast<int>(BindAction::Jump)], "A");
    EXPECT_THAT(panel().message(), ::testing::HasSubstr("Left Stick can only move or look"));
    click(jump + "Pad");
    bindings().offerCaptured(BindDevice::Controller, "B");
    frames(1);
    click("Options/Panel/Confirm/Swap");
    // Run held B before, so after the swap it has Jump's former A.
    EXPECT_EQ(current().bindings.pad[static_cast<int>(BindAction::Jump)], "B");
    EXPECT_EQ(current().bindings.pad[static_cast<int>(BindAction::Run)], "A");

    // Escape during a capture (the device layer cancels it) leaves the binding alone.
    click(jump + "Key1");
    bindings().cancelCapture();
    frames(1);
    // W is the key from the swap above, so the label has gone back from the dots of the capture to
    // the real binding.
    EXPECT_EQ(text(jump + "Key1"), "W");
    EXPECT_TRUE(panel().message().empty());
}

} // namespace
