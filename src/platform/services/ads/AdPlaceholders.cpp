/*
 * Builds the objects that stand for a shown ad: a full-screen frame with a title and close button,
 * or one coloured strip with a caption. Both start from a root canvas that survives scene loads
 * and place rectangles under it through a shared layout helper. The root is returned, so the
 * caller can hide or destroy the whole group through it.
 */
#include "platform/services/ads/AdPlaceholders.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform::ads {

namespace {

// A child laid out in its parent: anchors as fractions, then an offset and size in pixels.
GameObject& child(Engine& engine, GameObject& parent, std::string name, Vector2 anchorMin,
                  Vector2 anchorMax, Vector2 position, Vector2 size) {
    GameObject& go = engine.createGameObject(std::move(name));
    go.transform().setParent(&parent.transform(), false);
    auto& rt = go.addComponent<RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    // With the pivot at the rectangle's own origin corner, position is that corner's offset from
    // the anchor; anchors 0 to 1 with zero size make the child fill its parent.
    rt.pivot = {0, 0};
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return go;
}

void label(GameObject& go, const std::string& text, int size) {
    auto& t = go.addComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.color = Color::white;
    // A label lies over its button or strip and must not take a click meant for what is beneath.
    t.raycastTarget = false;
}

GameObject& rootCanvas(Engine& engine, std::string name, int order) {
    GameObject& go = engine.createGameObject(std::move(name));
    engine.dontDestroyOnLoad(go);
    go.addComponent<Canvas>().sortingOrder = order;
    return go;
}

} // namespace

GameObject& makeFullScreenPlaceholder(Engine& engine, const std::string& title,
                                      std::function<void()> onClose) {
    GameObject& root = rootCanvas(engine, "AdPlaceholder", kFullScreenAdOrder);
    GameObject& frame = child(engine, root, "Frame", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    frame.addComponent<Image>().color = Color{0.05f, 0.05f, 0.08f, 0.96f};
    // Anchored at the centre, the offset is minus half the size (900 / 2 = 450, 120 / 2 = 60),
    // which centres the title.
    GameObject& heading =
        child(engine, frame, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {-450, -60}, {900, 120});
    label(heading, title, 48);
    // Anchored to the right edge: starting 120 pixels in with a width of 100 leaves a 20-pixel
    // margin, equal to the vertical offset.
    GameObject& close = child(engine, frame, "Close", {1, 0}, {1, 0}, {-120, 20}, {100, 100});
    close.addComponent<Image>().color = Color{0.8f, 0.8f, 0.8f, 1};
    close.addComponent<Button>().onClick.AddListener(std::move(onClose));
    GameObject& cross = child(engine, close, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    label(cross, "X", 48);
    cross.getComponent<Text>()->color = Color{0.1f, 0.1f, 0.1f, 1};
    return root;
}

GameObject& makeBannerStrip(Engine& engine, const std::string& id, const Rect& pixels,
                            const std::string& text) {
    GameObject& root = rootCanvas(engine, "AdBanner " + id, kBannerOrder);
    // Both anchors sit at the canvas origin, so the rectangle's position and size are used as they
    // are.
    GameObject& strip = child(engine, root, "Strip", {0, 0}, {0, 0}, {pixels.x, pixels.y},
                              {pixels.width, pixels.height});
    // A banner takes no touches here: clicking through to a store page is the real SDK's part.
    auto& image = strip.addComponent<Image>();
    image.color = Color{0.95f, 0.85f, 0.3f, 1};
    image.raycastTarget = false;
    GameObject& caption = child(engine, strip, "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    label(caption, text, 20);
    caption.getComponent<Text>()->color = Color{0.1f, 0.1f, 0.1f, 1};
    return root;
}

} // namespace platform::ads
