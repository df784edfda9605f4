#include "UiFixture.h"
#include "platform/input/InputTypes.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

using namespace platform;

namespace {

struct ScalerCase {
    const char* name;
    ScaleMode mode;
    float match;
    Vector2 screen;
    float scale;
};
void PrintTo(const ScalerCase& c, std::ostream* os) {
    *os << c.name;
}

class ScalerFactor : public ::testing::TestWithParam<ScalerCase> {};

TEST_P(ScalerFactor, FollowsTheModeAndTheMatch) {
    const ScalerCase& c = GetParam();
    CanvasScaler scaler;
    scaler.uiScaleMode = c.mode;
    scaler.matchWidthOrHeight = c.match;
    scaler.scaleFactor = 2;
    EXPECT_NEAR(scaler.scaleFor(c.screen), c.scale, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScalerFactor,
    ::testing::Values(
        ScalerCase{"Reference", ScaleMode::ScaleWithScreenSize, 0.5f, {1280, 720}, 1},
        ScalerCase{"SameAspectLarger", ScaleMode::ScaleWithScreenSize, 0.5f, {1920, 1080}, 1.5f},
        ScalerCase{"FourThreeMatchesTheMean",
                   ScaleMode::ScaleWithScreenSize,
                   0.5f,
                   {1024, 768},
                   0.923760f},
        ScalerCase{"FourThreeMatchingWidth", ScaleMode::ScaleWithScreenSize, 0, {1024, 768}, 0.8f},
        ScalerCase{
            "FourThreeMatchingHeight", ScaleMode::ScaleWithScreenSize, 1, {1024, 768}, 1.066667f},
        ScalerCase{"Portrait", ScaleMode::ScaleWithScreenSize, 0.5f, {1080, 1920}, 1.5f},
        ScalerCase{"ConstantPixelSize", ScaleMode::ConstantPixelSize, 0.5f, {1024, 768}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The shipped gameplay scene's canvases, reduced to their UI parts (the game's own components
// and the button events are left out, so the UI kit alone loads them).
std::string shippedHud() {
    std::ifstream in(std::string(QM_SOURCE_DIR) + "/assets/scenes/Controller.scene.json");
    auto scene = nlohmann::json::parse(in);
    const std::set<std::string> ui = {
        "Canvas", "CanvasScaler", "CanvasGroup",   "RectTransform",  "Image",           "Text",
        "Button", "Slider",       "OnScreenStick", "OnScreenButton", "OnScreenTouchPad"};
    std::function<void(nlohmann::json&)> strip = [&](nlohmann::json& o) {
        if (o.contains("prefab")) return; // an instance is its prefab's, as it stands
        nlohmann::json kept = nlohmann::json::array();
        for (auto& c : o.value("components", nlohmann::json::array()))
            if (ui.contains(c["type"].get<std::string>())) {
                c.erase("onClick");
                c.erase("onValueChanged");
                kept.push_back(c);
            }
        o["components"] = kept;
        if (!o.contains("children")) return;
        // Prefab instances (the options panel) are laid out by their own tests.
        auto& children = o["children"];
        for (std::size_t i = children.size(); i-- > 0;)
            if (children[i].contains("prefab")) children.erase(i);
        for (auto& child : children)
            strip(child);
    };
    nlohmann::json objects = nlohmann::json::array();
    for (auto& o : scene["objects"])
        if (o["name"] == "HUD" || o.value("parent", "") == "hud" || o["name"] == "LoadingCanvas" ||
            o["name"] == "FaderCanvas") {
            strip(o);
            objects.push_back(o);
        }
    return nlohmann::json{{"scene", "Hud"}, {"objects", objects}}.dump();
}

struct ScreenCase {
    const char* name;
    Vector2 screen;
    float scale; // of the game's canvas scalers
};
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class HudAtScreenSize : public qmtest::UiFixture, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        registerInputTypes();
    }
};

bool inside(const Rect& r, const Rect& screen) {
    return r.x >= screen.x && r.y >= screen.y && r.xMax() <= screen.xMax() &&
           r.yMax() <= screen.yMax() && r.width > 0 && r.height > 0;
}
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}
void expectNear(const Rect& a, const Rect& b, const std::string& what) {
    constexpr float kTolerance = 0.01f; // pixels
    EXPECT_NEAR(a.x, b.x, kTolerance) << what;
    EXPECT_NEAR(a.y, b.y, kTolerance) << what;
    EXPECT_NEAR(a.width, b.width, kTolerance) << what;
    EXPECT_NEAR(a.height, b.height, kTolerance) << what;
}

TEST_P(HudAtScreenSize, StretchedPartsCoverTheWindowAndControlsStayInsideAndApart) {
    const ScreenCase& c = GetParam();
    ASSERT_TRUE(load(shippedHud(), "Hud")) << errors;
    ui::setScreenSize(c.screen.x, c.screen.y);
    const Rect screen = ui::screenRect();
    const float w = c.screen.x, h = c.screen.y, k = c.scale;

    for (const char* full : {"HUD/Controls", "HUD/MissionCompletePanel", "HUD/MissionFailedPanel",
                             "HUD/PausePanel", "LoadingCanvas/Loading", "FaderCanvas/Cover"})
        expectNear(screenRectOf(object(full)), screen, full);
    expectNear(screenRectOf(object("HUD/Controls/LookPad")), {w / 2, 0, w / 2, h}, "LookPad");

    const char* const controls[] = {"MoveStick",    "JumpButton",  "RunButton",
                                    "ActionButton", "PauseButton", "SkipButton"};
    auto rectOf = [this](const char* name) {
        return screenRectOf(object(std::string("HUD/Controls/") + name));
    };
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        const Rect r = rectOf(controls[i]);
        EXPECT_TRUE(inside(r, screen)) << controls[i] << " " << FieldCodec<Rect>::print(r);
        for (std::size_t j = i + 1; j < std::size(controls); ++j) {
            EXPECT_FALSE(overlap(r, rectOf(controls[j]))) << controls[i] << " and " << controls[j];
        }
    }
    // The panels' titles and buttons fit the window at every size, portrait included.
    for (const char* panel :
         {"HUD/MissionCompletePanel", "HUD/MissionFailedPanel", "HUD/PausePanel"})
        for (Transform* child : object(panel).transform().children()) {
            const Rect r = screenRectOf(child->gameObject());
            EXPECT_TRUE(inside(r, screen))
                << panel << "/" << child->gameObject().name() << " " << FieldCodec<Rect>::print(r);
        }
    // The dialogue sits at the bottom, clear of the banner row at the top, and reads from the top:
    // the speaker's name over the line, Continue beside it; all of it inside its box.
    const Rect box = screenRectOf(object("HUD/DialogueBox"));
    EXPECT_TRUE(inside(box, screen)) << FieldCodec<Rect>::print(box);
    EXPECT_GT(box.y, h / 2) << FieldCodec<Rect>::print(box);
    const Rect name = screenRectOf(object("HUD/DialogueBox/Name"));
    const Rect line = screenRectOf(object("HUD/DialogueBox/Text"));
    const Rect next = screenRectOf(object("HUD/DialogueBox/Continue"));
    for (const Rect& part : {name, line, next})
        EXPECT_TRUE(inside(part, box)) << FieldCodec<Rect>::print(part);
    EXPECT_LE(name.yMax(), line.y + line.height / 2);
    EXPECT_FALSE(overlap(line, next));
    // Corner-anchored controls keep their distance from their corner, in canvas units.
    expectNear(screenRectOf(object("HUD/Controls/MoveStick")),
               {60 * k, h - 300 * k, 240 * k, 240 * k}, "MoveStick");
    expectNear(screenRectOf(object("HUD/Controls/PauseButton")),
               {w - 100 * k, 20 * k, 80 * k, 80 * k}, "PauseButton");
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudAtScreenSize,
                         ::testing::Values(ScreenCase{"Small800x450", {800, 450}, 0.625f},
                                           ScreenCase{"Reference1280x720", {1280, 720}, 1},
                                           ScreenCase{"FullHd1920x1080", {1920, 1080}, 1.5f},
                                           ScreenCase{"Qhd2560x1440", {2560, 1440}, 2},
                                           ScreenCase{"FourThree1024x768", {1024, 768}, 0.92376f},
                                           ScreenCase{"Wide2560x1080", {2560, 1080}, 1.732051f},
                                           ScreenCase{
                                               "PortraitPhone1080x1920", {1080, 1920}, 1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

class ScreenSize : public qmtest::UiFixture {};

TEST_F(ScreenSize, DefaultsToTheHeadlessSizeAndRefusesUnusableSizes) {
    EXPECT_EQ(ui::screenSize(), (Vector2{1280, 720}));
    ui::setScreenSize(1920, 1080);
    for (const Vector2 bad : {Vector2{0, 720}, Vector2{1280, -1}, Vector2{NAN, 720}})
        ui::setScreenSize(bad.x, bad.y);
    EXPECT_EQ(ui::screenSize(), (Vector2{1920, 1080}));
    EXPECT_TRUE(log.contains(LogLevel::Error, "UI: screen size 0 x 720 refused"));
}

TEST_F(ScreenSize, ACanvasWithoutAScalerCountsPixels) {
    ASSERT_TRUE(load(R"({ "scene": "UI", "objects": [
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Corner", "components": [ { "type": "Image" }, { "type": "RectTransform",
            "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [100, 40] } ] } ] } ] })"))
        << errors;
    ui::setScreenSize(1920, 1080);
    EXPECT_EQ(screenRectOf(object("Canvas/Corner")), (Rect{1820, 1040, 100, 40}));
}

} // namespace
