#include "UiFixture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiElements.h"

using namespace platform;

namespace {

// A 200 x 100 panel in the middle of the screen (pivot set per case) with a 50 x 50 icon in its
// top-left corner.
std::string panel(Vector2 pivot) {
    return R"({ "scene": "UI", "objects": [
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Panel", "components": [ { "type": "Image" },
            { "type": "RectTransform", "sizeDelta": [200, 100], "pivot": [)" +
           formatFloat(pivot.x) + ", " + formatFloat(pivot.y) + R"(] } ], "children": [
          { "name": "Icon", "components": [ { "type": "Image" },
              { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                "sizeDelta": [50, 50] } ] } ] } ] } ] })";
}

struct ScaleCase {
    const char* name;
    Vector2 pivot;
    Vector3 panelScale;
    Vector3 iconScale;
    Rect panel;
    Rect icon;
    float iconDrawScale;
};
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class ScaledRects : public qmtest::UiFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaledRects, ScaleAboutThePivotAndPassToChildren) {
    const ScaleCase& c = GetParam();
    ASSERT_TRUE(load(panel(c.pivot))) << errors;
    object("Canvas/Panel").transform().setLocalScale(c.panelScale);
    object("Canvas/Panel/Icon").transform().setLocalScale(c.iconScale);

    EXPECT_EQ(screenRectOf(object("Canvas/Panel")), c.panel);
    EXPECT_EQ(screenRectOf(object("Canvas/Panel/Icon")), c.icon);
    const auto list = ui::elements();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].rect, c.panel) << "the draw list agrees with screenRectOf";
    EXPECT_EQ(list[1].rect, c.icon);
    EXPECT_FLOAT_EQ(list[1].scale, c.iconDrawScale);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaledRects,
                         ::testing::Values(ScaleCase{"Unscaled",
                                                     {0.5f, 0.5f},
                                                     {1, 1, 1},
                                                     {1, 1, 1},
                                                     {540, 310, 200, 100},
                                                     {540, 310, 50, 50},
                                                     1},
                                           ScaleCase{"BannerChildAboutItsCentre",
                                                     {0.5f, 0.5f},
                                                     {2.3f, 0.45f, 1},
                                                     {1, 1, 1},
                                                     {410, 337.5f, 460, 45},
                                                     {410, 337.5f, 115, 22.5f},
                                                     0.45f},
                                           ScaleCase{"AboutATopLeftPivot",
                                                     {0, 0},
                                                     {2, 2, 1},
                                                     {1, 1, 1},
                                                     {640, 360, 400, 200},
                                                     {640, 360, 100, 100},
                                                     2},
                                           ScaleCase{"ParentAndChildMultiply",
                                                     {0.5f, 0.5f},
                                                     {2, 2, 1},
                                                     {0.5f, 0.5f, 1},
                                                     {440, 260, 400, 200},
                                                     {440, 260, 50, 50},
                                                     1},
                                           ScaleCase{"HalfwayThroughAPopOpenTween",
                                                     {0.5f, 0.5f},
                                                     {0.5f, 0.5f, 1},
                                                     {1, 1, 1},
                                                     {590, 335, 100, 50},
                                                     {590, 335, 25, 25},
                                                     0.5f},
                                           ScaleCase{"MirroredKeepsAPositiveSize",
                                                     {0.5f, 0.5f},
                                                     {-1, 1, 1},
                                                     {1, 1, 1},
                                                     {540, 310, 200, 100},
                                                     {690, 310, 50, 50},
                                                     1}),
                         [](const auto& info) { return std::string(info.param.name); });

class ScaledTouches : public qmtest::UiFixture {};

TEST_F(ScaledTouches, HitTestsUseTheScaledRectAndZeroScaleHidesTheSubtree) {
    ASSERT_TRUE(load(panel({0.5f, 0.5f}))) << errors;
    GameObject& p = object("Canvas/Panel");
    EXPECT_EQ(ui::raycast({760, 360}), nullptr) << "outside the unscaled panel";
    p.transform().setLocalScale({1.5f, 1, 1});
    EXPECT_EQ(ui::raycast({760, 360}), &p) << "inside the scaled one";

    p.transform().setLocalScale({1, 0, 1});
    EXPECT_TRUE(ui::elements().empty()) << "neither the panel nor its icon is drawn";
    EXPECT_EQ(ui::raycast({640, 360}), nullptr);
}

TEST(RectOffsets, ReadTheCornersAndMoveOneKeepingTheOther) {
    RectTransform rt;
    rt.anchorMin = rt.anchorMax = {1, 1};
    rt.pivot = {1, 1};
    rt.anchoredPosition = {-10, -10};
    rt.sizeDelta = {100, 40};
    EXPECT_EQ(rt.offsetMin(), (Vector2{-110, -50}));
    EXPECT_EQ(rt.offsetMax(), (Vector2{-10, -10}));

    rt.setOffsetMin({-210, -60});
    EXPECT_EQ(rt.offsetMax(), (Vector2{-10, -10})) << "the other corner stays";
    EXPECT_EQ(rt.sizeDelta, (Vector2{200, 50}));
    EXPECT_EQ(rt.rectIn({0, 0, 1280, 720}), (Rect{1070, 660, 200, 50}));

    rt.setOffsetMax({0, 0});
    EXPECT_EQ(rt.offsetMin(), (Vector2{-210, -60}));
    EXPECT_EQ(rt.rectIn({0, 0, 1280, 720}), (Rect{1070, 660, 210, 60}));
}

} // namespace
