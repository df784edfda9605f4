#include "platform/ui/Gui.h"

#include "UiFixture.h"

using namespace platform;

namespace {

// Draws two buttons each GUI pass and counts what they report.
class Panel : public Component {
public:
    void OnGUI() override {
        if (gui::button({700, 0, 200, 50}, "Show_Game_Ads")) ++game;
        if (gui::button({950, 0, 200, 50}, "Show_Indie_Ads")) ++indie;
    }
    int game = 0;
    int indie = 0;
};

class GuiButtons : public qmtest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        panel = &createGameObject("Panel").addComponent<Panel>();
    }
    Panel* panel = nullptr;
};

TEST_F(GuiButtons, AHeadlessClickReachesTheButtonWithThatLabelOnce) {
    frames(1);
    gui::click("Show_Indie_Ads");
    frames(1);
    EXPECT_EQ(panel->indie, 1);
    EXPECT_EQ(panel->game, 0);
    frames(2);
    EXPECT_EQ(panel->indie, 1);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(GuiButtons, ADeviceClickReachesTheButtonUnderThePoint) {
    gui::clickAt({710, 10});
    gui::clickAt({10, 10});
    frames(1);
    EXPECT_EQ(panel->game, 1);
    EXPECT_EQ(panel->indie, 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(GuiButtons, AClickOnALabelNotDrawnIsDroppedWithAWarning) {
    gui::click("Show_Admob");
    frames(1);
    EXPECT_TRUE(log.contains(
        LogLevel::Warning,
        "GUI click on \"Show_Admob\" refused: no GUI button with this label was drawn"));
    panel->gameObject().SetActive(false);
    gui::click("Show_Game_Ads");
    frames(1);
    EXPECT_EQ(panel->game, 0);
    EXPECT_EQ(log.count("GUI click on \"Show_Game_Ads\" refused"), 1);
}

TEST_F(GuiButtons, TheLastPassIsKeptForDrawing) {
    frames(1);
    ASSERT_EQ(gui::drawnButtons().size(), 2u);
    EXPECT_EQ(gui::drawnButtons()[1].label, "Show_Indie_Ads");
    EXPECT_EQ(gui::drawnButtons()[1].rect, (Rect{950, 0, 200, 50}));
}

} // namespace
