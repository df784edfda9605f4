#include "platform/ui/Click.h"

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"

#include <functional>

using namespace platform;

namespace {

// A button and a text field side by side under a canvas and a canvas group; pressing either
// switches "Flag" off.
const char* const kHud = R"({ "scene": "UI", "objects": [
  { "id": "canvas", "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "id": "hud", "name": "HUD", "components": [ { "type": "CanvasGroup" } ], "children": [
      { "id": "btn", "name": "Action", "components": [
          { "type": "RectTransform", "anchorMin": [0.25, 0.5], "anchorMax": [0.25, 0.5] },
          { "type": "Image" },
          { "type": "Button", "onClick": [
            { "target": "flag", "type": "GameObject", "method": "SetActive", "arg": false } ] } ] },
      { "id": "field", "name": "Name", "components": [
          { "type": "RectTransform", "anchorMin": [0.75, 0.5], "anchorMax": [0.75, 0.5] },
          { "type": "Image" },
          { "type": "InputField", "onEndEdit": [
            { "target": "flag", "type": "GameObject", "method": "SetActive", "arg": false } ] } ] }
    ] } ] },
  { "id": "flag", "name": "Flag" } ] })";

struct RefusalCase {
    const char* name;
    std::function<void(qmtest::UiFixture&)> change;
    const char* reason; // empty: the click is delivered
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class ClickTest : public qmtest::UiFixture, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ClickTest, ReachesTheButtonOnlyWhenATouchWould) {
    ASSERT_TRUE(load(kHud)) << errors;
    GetParam().change(*this);
    log.clear();

    const ui::ClickResult r = ui::click("Canvas/HUD/Action");

    const std::string reason = GetParam().reason;
    EXPECT_EQ(r.delivered, reason.empty()) << r.reason;
    EXPECT_EQ(object("Flag").activeSelf(), !reason.empty());
    if (reason.empty()) {
        EXPECT_TRUE(log.lines().empty());
    } else {
        EXPECT_EQ(r.reason, reason);
        EXPECT_TRUE(
            log.contains(LogLevel::Warning, "Click on Canvas/HUD/Action refused: " + reason));
    }
}

GameObject& action(qmtest::UiFixture& f) {
    return f.object("Canvas/HUD/Action");
}
CanvasGroup& hudGroup(qmtest::UiFixture& f) {
    return *f.object("Canvas/HUD").getComponent<CanvasGroup>();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClickTest,
    ::testing::Values(
        RefusalCase{"Plain", [](qmtest::UiFixture&) {}, ""},
        RefusalCase{"ObjectInactive", [](qmtest::UiFixture& f) { action(f).SetActive(false); },
                    "the object is inactive"},
        RefusalCase{"ParentInactive",
                    [](qmtest::UiFixture& f) {
                        action(f).transform().parent()->gameObject().SetActive(false);
                    },
                    "its parent Canvas/HUD is inactive"},
        RefusalCase{
            "ButtonDisabled",
            [](qmtest::UiFixture& f) { action(f).getComponent<Button>()->setEnabled(false); },
            "the Button component is disabled"},
        RefusalCase{
            "NotInteractable",
            [](qmtest::UiFixture& f) { action(f).getComponent<Button>()->interactable = false; },
            "the Button is not interactable"},
        RefusalCase{"GroupNotInteractable",
                    [](qmtest::UiFixture& f) { hudGroup(f).interactable = false; },
                    "the CanvasGroup on Canvas/HUD is not interactable"},
        RefusalCase{"GroupPassesTouches",
                    [](qmtest::UiFixture& f) { hudGroup(f).blocksRaycasts = false; },
                    "the CanvasGroup on Canvas/HUD lets touches pass through (blocksRaycasts is "
                    "false)"},
        RefusalCase{"GroupComponentOff",
                    [](qmtest::UiFixture& f) {
                        hudGroup(f).interactable = false;
                        hudGroup(f).setEnabled(false);
                    },
                    ""},
        RefusalCase{"InvisibleGroupStillTakesTouches",
                    [](qmtest::UiFixture& f) { hudGroup(f).setAlpha(0); }, ""},
        RefusalCase{"InnerGroupIgnoresOuter",
                    [](qmtest::UiFixture& f) {
                        hudGroup(f).interactable = false;
                        action(f).addComponent<CanvasGroup>().ignoreParentGroups = true;
                    },
                    ""},
        RefusalCase{"InnerGroupIgnoringOuterStillCountsItself",
                    [](qmtest::UiFixture& f) {
                        auto& g = action(f).addComponent<CanvasGroup>();
                        g.ignoreParentGroups = true;
                        g.interactable = false;
                    },
                    "the CanvasGroup on Canvas/HUD/Action is not interactable"},
        RefusalCase{"CanvasDisabled",
                    [](qmtest::UiFixture& f) {
                        f.object("Canvas").getComponent<Canvas>()->setEnabled(false);
                    },
                    "the Canvas on Canvas is disabled"},
        RefusalCase{"NoCanvas",
                    [](qmtest::UiFixture& f) {
                        DestroyImmediate(f.object("Canvas").getComponent<Canvas>());
                    },
                    "it is not under a Canvas"}),
    [](const auto& info) { return std::string(info.param.name); });

class ClickPaths : public qmtest::UiFixture {};

TEST_F(ClickPaths, RunsThePersistentCallsThenTheListeners) {
    ASSERT_TRUE(load(kHud)) << errors;
    bool flagWasOffFirst = false;
    object("Canvas/HUD/Action").getComponent<Button>()->onClick.AddListener([&] {
        flagWasOffFirst = !object("Flag").activeSelf();
    });
    EXPECT_TRUE(ui::click("/Canvas/HUD/Action"));
    EXPECT_TRUE(flagWasOffFirst);
}

TEST_F(ClickPaths, RefusesUnknownPathsAndObjectsWithoutAButton) {
    ASSERT_TRUE(load(kHud)) << errors;
    EXPECT_EQ(ui::click("Canvas/HUD/Missing").reason,
              "no object at this path in the loaded scenes");
    EXPECT_EQ(ui::click("").reason, "no object at this path in the loaded scenes");
    EXPECT_EQ(ui::click("Canvas/HUD").reason, "the object has no Button");
    EXPECT_TRUE(
        log.contains(LogLevel::Warning, "Click on Canvas/HUD refused: the object has no Button"));
    EXPECT_TRUE(object("Flag").activeSelf());
}

TEST_F(ClickPaths, ALiveCopyInALaterSceneWinsOverASwitchedOffOne) {
    ASSERT_TRUE(load(kHud, "First")) << errors;
    object("Canvas").SetActive(false);
    Scene* second = load(kHud, "Second");
    ASSERT_TRUE(second) << errors;
    EXPECT_TRUE(ui::click("Canvas/HUD/Action"));
    EXPECT_FALSE(second->find("Flag")->activeSelf());
}

TEST_F(ClickPaths, ReachesObjectsKeptAcrossLoads) {
    ASSERT_TRUE(load(kHud)) << errors;
    DontDestroyOnLoad(object("Canvas"));
    EXPECT_TRUE(ui::click("Canvas/HUD/Action"));
}

TEST_F(ClickPaths, EnteredTextEndsTheEditUnderTheSameRules) {
    ASSERT_TRUE(load(kHud)) << errors;
    auto& field = *object("Canvas/HUD/Name").getComponent<InputField>();
    field.interactable = false;
    EXPECT_EQ(ui::enterText("Canvas/HUD/Name", "42").reason, "the InputField is not interactable");
    EXPECT_EQ(field.text, "");
    EXPECT_EQ(ui::enterText("Canvas/HUD/Action", "42").reason, "the object has no InputField");

    field.interactable = true;
    EXPECT_TRUE(ui::enterText("Canvas/HUD/Name", "42"));
    EXPECT_EQ(field.text, "42");
    EXPECT_FALSE(object("Flag").activeSelf());
}

} // namespace
