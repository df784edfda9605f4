// The UI painter without a window: which element hides the screen, and that what lies under it
// is not painted while what lies over it is.

#include "platform/desktop/UiPainter.h"

#include "app/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiElements.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace platform::desktop {
namespace {

// Runs an engine on a temporary folder with an empty scene and one canvas. A test adds images to
// the canvas, then either asks screenCover which of them hides the screen or counts the vertices
// of a painted frame.
class UiPainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::registerAllTypes();
        EngineConfig config;
        config.assetsDir = data_.path();
        config.dataDir = data_.path();
        engine_ = std::make_unique<Engine>(config);
        const auto file = data_.path() / "Test.scene.json";
        // The stream is a temporary, so the file is complete and closed before loadNow reads it on
        // the next line.
        std::ofstream(file) << R"({ "scene": "Test", "objects": [] })";
        engine_->scenes().loadNow(file.string());
        std::string warning;
        painter_->loadFonts(warning); // builds the atlas the text and shapes are made with
        canvas_ = &createGameObject("Canvas");
        canvas_->addComponent<Canvas>();
    }
    // The painter goes before the engine, and both go while the temporary folder still exists,
    // since data_ is destroyed only with the fixture.
    void TearDown() override {
        painter_.reset();
        engine_.reset();
    }

    // An image under the canvas, over the whole screen or a button-sized part of it.
    Image& image(Color color, bool fullScreen = true) {
        // Each call adds a new last child of the canvas, so the order of calls is the order of
        // painting: a later image lies over the earlier ones.
        GameObject& go = createGameObject("Image");
        go.transform().setParent(&canvas_->transform());
        auto& rt = go.addComponent<RectTransform>();
        // Anchors at opposite corners stretch the image with its parent, and a zero sizeDelta adds
        // nothing to that. When both anchors meet in the centre there is nothing to stretch, so
        // sizeDelta is the size itself: 200 x 80.
        rt.anchorMin = fullScreen ? Vector2{0, 0} : Vector2{0.5f, 0.5f};
        rt.anchorMax = fullScreen ? Vector2{1, 1} : Vector2{0.5f, 0.5f};
        rt.sizeDelta = fullScreen ? Vector2{0, 0} : Vector2{200, 80};
        auto& i = go.addComponent<Image>();
        i.color = color;
        return i;
    }

    // Paints one 1280 x 720 frame and reads its count after end(). The elements are fetched anew
    // on each call, so images added or changed since the last call are taken into account.
    int paintedVertices() {
        painter_->begin(1280, 720, 1.f / 60);
        painter_->paintElements(ui::elements(), {});
        painter_->end();
        return painter_->vertexCount();
    }

    qmtest::TempDir data_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<UiPainter> painter_ = std::make_unique<UiPainter>();
    GameObject* canvas_ = nullptr;
};

TEST_F(UiPainterTest, TheTopmostPlainOpaqueImageOverTheWholeScreenCoversIt) {
    const Color black{0, 0, 0, 1};
    EXPECT_EQ(screenCover(ui::elements(), 1280, 720).index, -1) << "nothing painted";
    image({0.2f, 0.3f, 0.4f, 1});
    image({0, 0, 0, 0.85f}); // a dimming panel over it
    ScreenCover cover = screenCover(ui::elements(), 1280, 720);
    EXPECT_EQ(cover.index, 0) << "the opaque one under the panel";
    EXPECT_FLOAT_EQ(cover.color.b, 0.4f);
    // The width is only an argument here and the images keep their laid-out size, so one that
    // covers 1280 falls short of 1300.
    EXPECT_EQ(screenCover(ui::elements(), 1300, 720).index, -1) << "a wider screen shows past it";

    Image& fader = image(black);
    EXPECT_EQ(screenCover(ui::elements(), 1280, 720).index, 2);
    // Rejecting the topmost image does not end the search: it goes on down, past the dimming panel
    // at 1, to the opaque image at 0.
    fader.setFillAmount(0.5f);
    EXPECT_EQ(screenCover(ui::elements(), 1280, 720).index, 0) << "half filled: not covering";
    // Filled again first, so that the Button alone is the reason the image no longer counts.
    fader.setFillAmount(1);
    fader.gameObject().addComponent<Button>();
    EXPECT_EQ(screenCover(ui::elements(), 1280, 720).index, 0)
        << "a button's looks change its colour: never a cover";
}

TEST_F(UiPainterTest, WhatLiesUnderTheCoverIsNotPainted) {
    Image& under = image({0.2f, 0.45f, 0.7f, 1}, false);
    under.gameObject().addComponent<Button>();
    const int button = paintedVertices();
    // The later checks compare against this count; were it zero, they would hold even if nothing
    // was ever painted.
    ASSERT_GT(button, 0);
    Image& cover = image({0, 0, 0, 1});
    EXPECT_EQ(paintedVertices(), 0) << "the cover is the clear colour; the button is hidden";
    // The same size and components as the first button, so it adds the same number of vertices;
    // only the colour differs.
    image({1, 1, 1, 1}, false).gameObject().addComponent<Button>();
    EXPECT_EQ(paintedVertices(), button) << "a button over the cover is painted";
    // No longer opaque, so it stops being the cover and both buttons are painted: one count from
    // below it and one from above.
    cover.color.a = 0.5f;
    EXPECT_EQ(paintedVertices(), 2 * button)
        << "a half-transparent fader shows what lies under it; it is filled by a callback, "
           "without vertices";
}

} // namespace
} // namespace platform::desktop
