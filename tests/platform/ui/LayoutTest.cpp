#include "UiFixture.h"
#include "platform/core/Find.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Click.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiElements.h"

using namespace platform;

namespace {

struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect parent;
    Rect expected;
};
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class RectLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RectLayout, PlacesTheElementInItsParent) {
    const LayoutCase& c = GetParam();
    RectTransform rt;
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.anchoredPosition;
    rt.sizeDelta = c.sizeDelta;
    EXPECT_EQ(rt.rectIn(c.parent), c.expected);
}

constexpr Rect kScreen = ui::referenceFrame;
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayout,
    ::testing::Values(
        LayoutCase{"Centred",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {},
                   {100, 100},
                   kScreen,
                   {590, 310, 100, 100}},
        LayoutCase{
            "TopLeft", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 50}, kScreen, {10, 20, 200, 50}},
        LayoutCase{"BottomRight",
                   {1, 1},
                   {1, 1},
                   {1, 1},
                   {-10, -10},
                   {100, 40},
                   kScreen,
                   {1170, 670, 100, 40}},
        LayoutCase{"Stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, kScreen, kScreen},
        LayoutCase{"StretchedWithMargin",
                   {0, 0},
                   {1, 1},
                   {0.5f, 0.5f},
                   {},
                   {-20, -20},
                   kScreen,
                   {10, 10, 1260, 700}},
        LayoutCase{
            "BottomBar", {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 50}, kScreen, {0, 670, 1280, 50}},
        LayoutCase{"InsideAPanel",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {},
                   {100, 50},
                   {100, 100, 400, 200},
                   {250, 175, 100, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two root canvases with a full-screen button each; each button switches its own marker off.
std::string twoCanvases(int backOrder, int frontOrder, const std::string& frontExtra = "") {
    auto canvas = [](const std::string& name, int order, const std::string& extra) {
        return R"({ "name": ")" + name +
               R"(", "components": [ { "type": "Canvas", "sortingOrder": )" +
               std::to_string(order) + R"( } ], "children": [
          { "name": "Button", "components": [ )" +
               extra + R"({ "type": "Image" }, { "type": "Button", "onClick": [
            { "target": ")" +
               name + R"(-mark", "type": "GameObject", "method": "SetActive", "arg": false } ] },
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } ],
            "children": [ { "name": "Label", "components": [ { "type": "Text", "text": "Go" } ] } ] } ] },
        { "id": ")" +
               name + R"(-mark", "name": ")" + name + R"(Mark" })";
    };
    return R"({ "scene": "UI", "objects": [ )" + canvas("Back", backOrder, "") + ", " +
           canvas("Front", frontOrder, frontExtra) + " ] }";
}

class ScreenClicks : public qmtest::UiFixture {
public:
    bool pressed(const char* mark) { return !object(mark).activeSelf(); }
};

TEST_F(ScreenClicks, AHigherSortingOrderWinsOverHierarchyOrder) {
    ASSERT_TRUE(load(twoCanvases(5, 0))) << errors;
    EXPECT_TRUE(ui::clickAt({640, 360}));
    EXPECT_TRUE(pressed("BackMark"));
    EXPECT_FALSE(pressed("FrontMark"));
}

TEST_F(ScreenClicks, WithEqualOrdersTheLaterObjectIsOnTop) {
    ASSERT_TRUE(load(twoCanvases(0, 0))) << errors;
    EXPECT_TRUE(ui::clickAt({640, 360}));
    EXPECT_FALSE(pressed("BackMark"));
    EXPECT_TRUE(pressed("FrontMark"));
}

TEST_F(ScreenClicks, AGroupThatLetsTouchesPassRevealsWhatLiesBelow) {
    ASSERT_TRUE(load(twoCanvases(0, 0, R"({ "type": "CanvasGroup", "blocksRaycasts": false }, )")))
        << errors;
    EXPECT_TRUE(ui::clickAt({640, 360}));
    EXPECT_TRUE(pressed("BackMark"));
    EXPECT_FALSE(pressed("FrontMark"));
}

TEST_F(ScreenClicks, AnUninteractableButtonOnTopTakesTheTouchAndRefusesIt) {
    ASSERT_TRUE(load(twoCanvases(0, 0, R"({ "type": "CanvasGroup", "interactable": false }, )")))
        << errors;
    const auto r = ui::clickAt({640, 360});
    EXPECT_FALSE(r.delivered);
    EXPECT_FALSE(pressed("BackMark"));
    EXPECT_TRUE(log.contains(LogLevel::Warning,
                             "Click at (640, 360) on Front/Button refused: the CanvasGroup on "
                             "Front/Button is not interactable"));
}

TEST_F(ScreenClicks, APanelWithoutAButtonSwallowsTheTouchQuietly) {
    ASSERT_TRUE(load(R"({ "scene": "UI", "objects": [
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Button", "components": [ { "type": "Image" }, { "type": "Button", "onClick": [
            { "target": "mark", "type": "GameObject", "method": "SetActive", "arg": false } ] } ] },
        { "name": "Panel", "components": [ { "type": "Image" },
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0] } ] } ] },
      { "id": "mark", "name": "Mark" } ] })"))
        << errors;
    EXPECT_EQ(ui::clickAt({100, 100}).reason, "no button at this point");
    EXPECT_TRUE(object("Mark").activeSelf());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(ui::clickAt({1000, 100}));
    EXPECT_FALSE(object("Mark").activeSelf());
}

TEST_F(ScreenClicks, RootCanvasCoversTheFrameAndBareObjectsTakeTheirParentsRect) {
    ASSERT_TRUE(load(R"({ "scene": "UI", "objects": [
      { "name": "Canvas", "components": [ { "type": "Canvas" },
          { "type": "RectTransform", "sizeDelta": [10, 10] } ], "children": [
        { "name": "Panel", "components": [ { "type": "RectTransform", "anchorMin": [0, 0],
            "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 50], "sizeDelta": [400, 200] } ],
          "children": [ { "name": "Group", "children": [
            { "name": "Icon", "components": [ { "type": "Image" }, { "type": "RectTransform",
                "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [20, 10] } ] } ] } ] } ] } ] })"))
        << errors;
    EXPECT_EQ(screenRectOf(object("Canvas")), ui::referenceFrame);
    EXPECT_EQ(screenRectOf(object("Canvas/Panel/Group")), (Rect{100, 50, 400, 200}));
    EXPECT_EQ(screenRectOf(object("Canvas/Panel/Group/Icon")), (Rect{480, 240, 20, 10}));
}

TEST_F(ScreenClicks, OnlyElementsOnSwitchedOnCanvasesAreShown) {
    ASSERT_TRUE(load(twoCanvases(0, 0))) << errors;
    object("Front").getComponent<Canvas>()->setEnabled(false);
    object("Back/Button/Label").SetActive(false);
    std::vector<std::string> shown;
    for (const auto& e : ui::elements())
        shown.push_back(pathOf(*e.object));
    EXPECT_EQ(shown, std::vector<std::string>{"Back/Button"});
}

} // namespace
