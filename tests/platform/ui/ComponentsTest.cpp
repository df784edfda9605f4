#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Click.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <fstream>

using namespace platform;

namespace {

class UiComponents : public qmtest::UiFixture {};

TEST_F(UiComponents, SceneFilesSetEveryFieldByItsName) {
    std::filesystem::create_directories(data.path() / "img");
    std::ofstream(data.path() / "img" / "play.png") << "png";
    engine.reset();
    EngineConfig config;
    config.assetsDir = data.path();
    config.dataDir = data.path() / "data";
    engine = std::make_unique<Engine>(config);

    ASSERT_TRUE(load(R"({ "scene": "UI", "objects": [
      { "name": "Canvas", "components": [ { "type": "Canvas", "sortingOrder": 3 },
          { "type": "CanvasGroup", "alpha": 0.5, "interactable": false, "blocksRaycasts": false,
            "ignoreParentGroups": true } ], "children": [
        { "name": "Bar", "components": [ { "type": "Slider", "minValue": 1, "maxValue": 3, "value": 2,
            "interactable": false },
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0, 0],
            "anchoredPosition": [5, 6], "sizeDelta": [0, 20] } ] },
        { "name": "Label", "components": [ { "type": "Text", "text": "50%", "color": [1, 0, 0],
            "fontSize": 30, "raycastTarget": false } ] },
        { "name": "Icon", "components": [ { "type": "Image", "sprite": { "asset": "img/play.png" },
            "color": [0, 0, 1, 0.5], "fillAmount": 0.25, "raycastTarget": false } ] },
        { "name": "Field", "components": [ { "type": "InputField", "text": "7" } ] } ] } ] })"))
        << errors;

    EXPECT_EQ(object("Canvas").getComponent<Canvas>()->sortingOrder, 3);
    const auto& g = *object("Canvas").getComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(g.alpha(), 0.5f);
    EXPECT_FALSE(g.interactable);
    EXPECT_FALSE(g.blocksRaycasts);
    EXPECT_TRUE(g.ignoreParentGroups);
    const auto& s = *object("Canvas/Bar").getComponent<Slider>();
    EXPECT_FLOAT_EQ(s.value(), 2);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.5f);
    EXPECT_FALSE(s.interactable);
    EXPECT_EQ(screenRectOf(object("Canvas/Bar")), (Rect{5, 6, 1280, 20}));
    const auto& t = *object("Canvas/Label").getComponent<Text>();
    EXPECT_EQ(t.text, "50%");
    EXPECT_EQ(t.color, Color::red);
    EXPECT_EQ(t.fontSize, 30);
    EXPECT_FALSE(t.raycastTarget);
    const auto& i = *object("Canvas/Icon").getComponent<Image>();
    EXPECT_EQ(i.sprite.path, "img/play.png");
    EXPECT_EQ(i.color, (Color{0, 0, 1, 0.5f}));
    EXPECT_FLOAT_EQ(i.fillAmount(), 0.25f);
    EXPECT_EQ(object("Canvas/Field").getComponent<InputField>()->text, "7");
}

TEST_F(UiComponents, ScenesReportValuesOutOfRangeAndMissingSprites) {
    EXPECT_FALSE(load(R"({ "scene": "UI", "objects": [ { "name": "A", "components": [
        { "type": "CanvasGroup", "alpha": 1.5 }, { "type": "Image", "fillAmount": -0.1 },
        { "type": "Image", "sprite": { "asset": "img/none.png" } } ] } ] })"));
    EXPECT_NE(errors.find("/objects/0/components/0/alpha: must be a number from 0 to 1"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("/objects/0/components/1/fillAmount: must be a number from 0 to 1"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("/objects/0/components/2/sprite: no asset at assets/img/none.png"),
              std::string::npos)
        << errors;
}

TEST_F(UiComponents, SceneEventsReachTheOperations) {
    ASSERT_TRUE(load(R"({ "scene": "UI", "objects": [
      { "id": "c", "name": "Canvas", "components": [ { "type": "Canvas" }, { "type": "CanvasGroup" },
          { "type": "Text" }, { "type": "Slider" }, { "type": "Image" } ], "children": [
        { "name": "Go", "components": [ { "type": "Button", "onClick": [
          { "target": "c", "type": "CanvasGroup", "method": "alpha", "arg": 0.25 },
          { "target": "c", "type": "CanvasGroup", "method": "blocksRaycasts", "arg": false },
          { "target": "c", "type": "Text", "method": "text", "arg": "Paused" },
          { "target": "c", "type": "Slider", "method": "value", "arg": 0.75 },
          { "target": "c", "type": "Image", "method": "fillAmount", "arg": 0.5 },
          { "target": "c", "type": "Slider", "method": "interactable", "arg": false },
          { "target": "c", "type": "Image", "method": "enabled", "arg": false } ] } ] } ] } ] })"))
        << errors;
    auto& canvas = object("Canvas");
    object("Canvas/Go").getComponent<Button>()->onClick.Invoke();
    EXPECT_FLOAT_EQ(canvas.getComponent<CanvasGroup>()->alpha(), 0.25f);
    EXPECT_FALSE(canvas.getComponent<CanvasGroup>()->blocksRaycasts);
    EXPECT_EQ(canvas.getComponent<Text>()->text, "Paused");
    EXPECT_FLOAT_EQ(canvas.getComponent<Slider>()->value(), 0.75f);
    EXPECT_FALSE(canvas.getComponent<Slider>()->interactable);
    EXPECT_FLOAT_EQ(canvas.getComponent<Image>()->fillAmount(), 0.5f);
    EXPECT_FALSE(canvas.getComponent<Image>()->enabled());
}

TEST_F(UiComponents, SliderClampsAndReportsOnlyRealChanges) {
    auto& slider = createGameObject("Bar").addComponent<Slider>();
    int changes = 0;
    slider.onValueChanged.AddListener([&] { ++changes; });
    struct Step {
        float set;
        float value;
        int changes;
    };
    for (const Step& s : {Step{0.5f, 0.5f, 1}, Step{0.5f, 0.5f, 1}, Step{2, 1, 2}, Step{3, 1, 2},
                          Step{-1, 0, 3}, Step{NAN, 0, 3}, Step{INFINITY, 0, 3}}) {
        slider.setValue(s.set);
        EXPECT_FLOAT_EQ(slider.value(), s.value) << "after setting " << s.set;
        EXPECT_EQ(changes, s.changes) << "after setting " << s.set;
    }
    slider.setValue(1);
    slider.maxValue = 0.5f;
    EXPECT_FLOAT_EQ(slider.value(), 0.5f);
    slider.setValueWithoutNotify(0.25f);
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);
    EXPECT_EQ(changes, 4);
}

TEST_F(UiComponents, GroupsMultiplyAlphaAndGateInteractionUpToAnIgnoringGroup) {
    auto& outer = createGameObject("Outer");
    auto& middle = createGameObject("Middle");
    auto& inner = createGameObject("Inner");
    middle.transform().setParent(&outer.transform());
    inner.transform().setParent(&middle.transform());
    auto& og = outer.addComponent<CanvasGroup>();
    auto& mg = middle.addComponent<CanvasGroup>();
    og.setAlpha(0.5f);
    og.blocksRaycasts = false;
    mg.setAlpha(0.5f);
    auto& button = inner.addComponent<Button>();

    GroupState s = groupStateOf(inner);
    EXPECT_FLOAT_EQ(s.alpha, 0.25f);
    EXPECT_FALSE(s.blocksRaycasts);
    EXPECT_TRUE(button.isInteractable());

    mg.ignoreParentGroups = true;
    mg.interactable = false;
    s = groupStateOf(inner);
    EXPECT_FLOAT_EQ(s.alpha, 0.5f);
    EXPECT_TRUE(s.blocksRaycasts);
    EXPECT_FALSE(button.isInteractable());

    og.setAlpha(2);
    EXPECT_FLOAT_EQ(og.alpha(), 1);
    og.setAlpha(NAN);
    EXPECT_FLOAT_EQ(og.alpha(), 1);
}

} // namespace
