#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Click.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiElements.h"

#include <functional>

using namespace platform;

namespace {

// A full-screen button at the back, a 200 x 100 button in the middle of the screen in front of
// it, and (switched off until a case needs them) a panel drawn after the front button and a
// fader canvas on top of everything. Each button switches its own marker off.
const char* const kScreen = R"({ "scene": "UI", "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Back", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        { "type": "Image" },
        { "type": "Button", "onClick": [
          { "target": "back-mark", "type": "GameObject", "method": "SetActive", "arg": false } ] } ] },
    { "name": "Front", "components": [
        { "type": "RectTransform", "sizeDelta": [200, 100] },
        { "type": "Image" },
        { "type": "Button", "onClick": [
          { "target": "front-mark", "type": "GameObject", "method": "SetActive", "arg": false } ] } ],
      "children": [
        { "name": "Label", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
            { "type": "Text", "text": "Go", "raycastTarget": false } ] } ] },
    { "name": "Panel", "active": false, "components": [
        { "type": "RectTransform", "sizeDelta": [400, 300] }, { "type": "Image" } ] } ] },
  { "name": "Fader", "components": [ { "type": "Canvas", "sortingOrder": 100 } ], "children": [
    { "name": "Cover", "active": false, "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        { "type": "Image" }, { "type": "CanvasGroup" } ] } ] },
  { "id": "back-mark", "name": "BackMark" },
  { "id": "front-mark", "name": "FrontMark" } ] })";

struct ReachCase {
    const char* name;
    std::function<void(qmtest::UiFixture&)> change;
    const char* reason;    // of a click by path on Canvas/Front; empty: delivered
    const char* touchHits; // which button a device touch at the screen centre presses, if any
};
void PrintTo(const ReachCase& c, std::ostream* os) {
    *os << c.name;
}

GameObject& front(qmtest::UiFixture& f) {
    return f.object("Canvas/Front");
}
RectTransform& frontRect(qmtest::UiFixture& f) {
    return *front(f).getComponent<RectTransform>();
}
Image& frontImage(qmtest::UiFixture& f) {
    return *front(f).getComponent<Image>();
}

class TouchReach : public qmtest::UiFixture, public ::testing::WithParamInterface<ReachCase> {
public:
    // Which marker a press switched off: "Front", "Back" or "".
    std::string pressed() {
        if (!object("FrontMark").activeSelf()) return "Front";
        if (!object("BackMark").activeSelf()) return "Back";
        return "";
    }
};

TEST_P(TouchReach, AClickByPathIsATouchAtTheCentreOfWhatIsVisible) {
    ASSERT_TRUE(load(kScreen)) << errors;
    GetParam().change(*this);
    log.clear();

    const ui::ClickResult r = ui::click("Canvas/Front");

    const std::string reason = GetParam().reason;
    EXPECT_EQ(r.reason, reason);
    EXPECT_EQ(pressed(), reason.empty() ? "Front" : "");
    if (!reason.empty()) {
        EXPECT_TRUE(log.contains(LogLevel::Warning, "Click on Canvas/Front refused: " + reason));
    }
}

TEST_P(TouchReach, ADeviceTouchAgreesWithTheHitTest) {
    ASSERT_TRUE(load(kScreen)) << errors;
    GetParam().change(*this);
    ui::clickAt({640, 360});
    EXPECT_EQ(pressed(), GetParam().touchHits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchReach,
    ::testing::Values(
        ReachCase{"Plain", [](qmtest::UiFixture&) {}, "", "Front"},
        ReachCase{"UnderAPanelDrawnAfterIt",
                  [](qmtest::UiFixture& f) { f.object("Canvas/Panel").SetActive(true); },
                  "it is covered by Canvas/Panel at (640, 360)", ""},
        ReachCase{"UnderTheFadersCoverWhileItBlocks",
                  [](qmtest::UiFixture& f) { f.object("Fader/Cover").SetActive(true); },
                  "it is covered by Fader/Cover at (640, 360)", ""},
        ReachCase{"FaderLettingTouchesThrough",
                  [](qmtest::UiFixture& f) {
                      f.object("Fader/Cover").SetActive(true);
                      f.object("Fader/Cover").getComponent<CanvasGroup>()->blocksRaycasts = false;
                  },
                  "", "Front"},
        ReachCase{"OffScreen",
                  [](qmtest::UiFixture& f) {
                      frontRect(f).anchoredPosition = {1000, 0};
                  },
                  "it lies off screen at (1540, 310, 200, 100)", "Back"},
        ReachCase{"PartlyOffScreenIsPressedInItsVisiblePart",
                  [](qmtest::UiFixture& f) {
                      frontRect(f).anchoredPosition = {640, 0}; // 1180..1380, visible to 1280
                      f.object("Canvas/Panel").SetActive(true); // covers the screen's centre
                  },
                  "", ""},
        ReachCase{"ZeroSize",
                  [](qmtest::UiFixture& f) {
                      frontRect(f).sizeDelta = {0, 0};
                  },
                  "it has zero size at (640, 360, 0, 0)", "Back"},
        ReachCase{"ScaledToZero",
                  [](qmtest::UiFixture& f) {
                      front(f).transform().setLocalScale({0, 1, 1});
                  },
                  "it is scaled to zero", "Back"},
        ReachCase{"ImageIgnoresTouches",
                  [](qmtest::UiFixture& f) { frontImage(f).raycastTarget = false; },
                  "no graphic of it takes touches at its centre (640, 360)", "Back"},
        ReachCase{"ImageSwitchedOff", [](qmtest::UiFixture& f) { frontImage(f).setEnabled(false); },
                  "no graphic of it takes touches at its centre (640, 360)", "Back"},
        ReachCase{"NoGraphicAtAll", [](qmtest::UiFixture& f) { DestroyImmediate(&frontImage(f)); },
                  "no graphic of it takes touches at its centre (640, 360)", "Back"},
        ReachCase{"ALabelCatchesTouchesForItsButton",
                  [](qmtest::UiFixture& f) {
                      frontImage(f).raycastTarget = false;
                      f.object("Canvas/Front/Label").getComponent<Text>()->raycastTarget = true;
                  },
                  "", "Front"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
