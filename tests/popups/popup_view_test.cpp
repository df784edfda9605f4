#include "platform/net/OpenUrl.h"
#include "platform/services/device/Device.h"
#include "platform/services/popups/NativePopups.h"
#include "platform/ui/Click.h"
#include "popups/PopupView.h"
#include "support/GameFixture.h"

#include <fstream>
#include <gmock/gmock.h>

namespace {

using platform::LogLevel;
using platform::PopupKind;

class Popups : public qmtest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        PopupView::internet = true;
        AS::serviceHooks().logScreen = [this](const std::string& s) { screens.push_back(s); };
        device().forceReachability(true);
    }
    void TearDown() override {
        GameFixture::TearDown();
        PopupView::internet = true;
    }
    platform::Device& device() { return engine->service<platform::Device>(); }
    platform::NativePopups& plugin() { return engine->service<platform::NativePopups>(); }
    void answerWith(const std::string& kind, std::vector<std::string> answers) {
        device().config().popupAnswers[kind] = std::move(answers);
    }
    PopupView& view() {
        auto& go = engine->createGameObject("Popups");
        return go.addComponent<PopupView>();
    }
    std::vector<std::string> screens;
};

TEST_F(Popups, RateUsAppearsTwoSecondsInOnlyAfterTheMenuWasLeftAndUntilANeutralBuild) {
    struct Case {
        int pop, mgru;
        bool shown;
    };
    for (const Case c : {Case{0, 0, false}, Case{1, 0, true}, Case{1, 1, false}}) {
        SCOPED_TRACE(testing::Message() << "POP " << c.pop << " MGRU " << c.mgru);
        engine->settings().setInt("POP", c.pop);
        engine->settings().setInt("MGRU", c.mgru);
        const int before = plugin().shownCount(PopupKind::RateUs);
        view();
        frames(110); // 1.83 s
        EXPECT_EQ(plugin().shownCount(PopupKind::RateUs), before);
        frames(15);
        EXPECT_EQ(plugin().shownCount(PopupKind::RateUs), before + (c.shown ? 1 : 0));
    }
    EXPECT_THAT(screens, ::testing::ElementsAre("RUR"));
}

TEST_F(Popups, RatingOpensTheStoreOfThisAppAndLogsTheAnswer) {
    engine->settings().setInt("POP", 1);
    engine->settings().setInt("AmazonAds", 1);
    answerWith("rate", {"RATED"});
    view();
    frames(125);
    EXPECT_TRUE(log.contains(LogLevel::Info, "Rate Button pressed"));
    EXPECT_THAT(engine->service<platform::UrlOpener>().opened(),
                ::testing::ElementsAre("amzn://apps/android?p=com.vestrel.quillmoor"));
    frames(1);
    EXPECT_EQ(plugin().openCount(), 0u);
}

TEST_F(Popups, RetryWhileOfflineShowsTheMessageAgainInTheNextFrame) {
    device().forceReachability(false);
    answerWith("message", {"OK", "OK", "OK"});
    view();
    frames(1);
    EXPECT_EQ(plugin().shownCount(PopupKind::Message), 1);
    EXPECT_FALSE(PopupView::internet);
    for (int shown = 2; shown <= 4; ++shown) {
        frames(1);
        EXPECT_EQ(plugin().shownCount(PopupKind::Message), shown);
    }
    frames(30);
    EXPECT_EQ(plugin().shownCount(PopupKind::Message), 4) << "the fourth waits for an answer";
    EXPECT_EQ(log.count("Ok button Clicked"), 3);
    ASSERT_TRUE(platform::ui::click("NativePopup/Panel/Retry")) << "a press answers it too";
    device().forceReachability(true);
    frames(5);
    EXPECT_EQ(plugin().shownCount(PopupKind::Message), 4);
    EXPECT_TRUE(PopupView::internet);
}

TEST_F(Popups, EachLossOfTheNetworkShowsTheMessageOnce) {
    answerWith("message", {"OK", "OK"});
    view();
    for (int loss = 1; loss <= 2; ++loss) {
        device().forceReachability(false);
        frames(1);
        device().forceReachability(true);
        frames(3);
        EXPECT_EQ(plugin().shownCount(PopupKind::Message), loss);
    }
}

TEST_F(Popups, ADisabledViewDoesNotLogTheAnswerAndTheDialogLogsYesOrNo) {
    auto& v = view();
    frames(1);
    v.OnDialogPopUp();
    v.setEnabled(false);
    ASSERT_TRUE(platform::ui::click("NativePopup/Panel/No"));
    EXPECT_FALSE(log.contains("No button pressed"));
    frames(1);
    v.setEnabled(true);
    v.OnDialogPopUp();
    ASSERT_TRUE(platform::ui::click("NativePopup/Panel/Yes"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "Yes button pressed"));
    EXPECT_EQ(engine->service<platform::UrlOpener>().opened().size(), 1u);
}

TEST_F(Popups, ThePopupIsModal) {
    const auto file = data.path() / "Menu.scene.json";
    std::ofstream(file) << R"({ "scene": "Menu", "objects": [
        { "id": "c", "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
          { "id": "b", "name": "Play", "components": [ { "type": "RectTransform",
            "sizeDelta": [200, 100] }, { "type": "Image" }, { "type": "Button" } ] } ] } ] })";
    ASSERT_TRUE(engine->scenes().loadNow(file.string(), platform::LoadSceneMode::Additive).ok());
    auto& v = view();
    frames(1);
    EXPECT_TRUE(platform::ui::click("Canvas/Play"));
    v.OnMessagePopUp();
    EXPECT_FALSE(platform::ui::click("Canvas/Play")) << "the shade covers the game";
    EXPECT_TRUE(platform::ui::click("NativePopup/Panel/Retry"));
    frames(1);
    EXPECT_TRUE(platform::ui::click("Canvas/Play"));
}

} // namespace
