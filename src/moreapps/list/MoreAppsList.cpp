/*
 * Builds each item as a row object with a button, an icon and a title, and keeps the item data and
 * the row references in two vectors that grow and empty together. The item count gives the next
 * row its name and position, so rows are added at the end and removed all at once.
 */
#include "moreapps/list/MoreAppsList.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

constexpr platform::Vector2 kItemSize{480, 120};
constexpr platform::Vector2 kIconSize{96, 96};
constexpr float kItemGap = 12;
constexpr int kTitleFontSize = 24;

// Parents the object without keeping its world position, so the size and position set here are
// relative to the parent.
platform::GameObject& child(platform::GameObject& parent, std::string name, platform::Vector2 size,
                            platform::Vector2 position) {
    platform::GameObject& go = platform::engine().createGameObject(std::move(name));
    go.transform().setParent(&parent.transform(), false);
    auto& rt = go.addComponent<platform::RectTransform>();
    rt.sizeDelta = size;
    rt.anchoredPosition = position;
    return go;
}

} // namespace

// The count is taken before the item is stored: the third item has n = 2, is named "Item2" and
// sits at y = 2 * (120 + 12) = 264.
void MoreAppsList::addItem(ItemContainer item) {
    const int n = itemCount();
    const float y = static_cast<float>(n) * (kItemSize.y + kItemGap);
    platform::GameObject& row = child(gameObject(), "Item" + std::to_string(n), kItemSize, {0, y});
    row.addComponent<platform::Image>().color = platform::Color{1, 1, 1, 0.9f};
    auto& button = row.addComponent<platform::Button>();
    // The listener holds its own copy, so it does not depend on `items_`, which clear() empties.
    std::function<void()> action = item.btnAction;
    button.onClick.AddListener([action] {
        if (action) action();
    });
    // The icon's centre is at -(480 - 96) / 2 + 12 = -180, which leaves 12 units between its left
    // edge and the row's.
    platform::GameObject& icon =
        child(row, "Icon", kIconSize, {-(kItemSize.x - kIconSize.x) / 2 + kItemGap, 0});
    auto& image = icon.addComponent<platform::Image>();
    // Neither the icon nor the title takes taps, so they reach the row's button.
    image.raycastTarget = false;
    if (item.sprite) image.sprite.path = item.sprite->file;
    auto& title = child(row, "Title", {kItemSize.x - kIconSize.x - 3 * kItemGap, kItemSize.y},
                        {kIconSize.x / 2 + kItemGap, 0})
                      .addComponent<platform::Text>();
    title.text = item.appName;
    title.fontSize = kTitleFontSize;
    title.raycastTarget = false;
    items_.push_back(std::move(item));
    objects_.emplace_back(row);
}

// The rows live on until the end of the frame. Renaming them keeps a lookup by name from mistaking
// an old "Item0" for a new one added in the same frame. A row that is already gone is skipped.
void MoreAppsList::clear() {
    for (const auto& ref : objects_)
        if (platform::GameObject* go = ref.get()) {
            go->SetActive(false);
            go->setName(go->name() + "(removed)");
            platform::Destroy(go);
        }
    objects_.clear();
    items_.clear();
}

// Describes one static entry, so that ItemLoader's "Android" list can be read from scene data.
void reflect(platform::StructFields<StaticApp>& f) {
    f.field("icon", &StaticApp::icon)
        .field("name", &StaticApp::name)
        .field("appId", &StaticApp::appId);
}

void registerMoreAppsListTypes() {
    platform::registerType<MoreAppsList, platform::Component>("MoreAppsList")
        .property("itemCount", [](const MoreAppsList& l) { return l.itemCount(); })
        .method("clear", &MoreAppsList::clear);
    platform::registerType<ItemLoader, platform::Component>("ItemLoader")
        .field("Android", &ItemLoader::Android);
}
