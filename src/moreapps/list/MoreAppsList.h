#pragma once

// The more-apps list package's scroll list: a vertical list of tappable items (icon and name)
// built of UI-kit objects under the component's object, and ItemLoader, the editor component
// with static entries. Game code may include this header.

#include "moreapps/list/ListFiles.h"
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One item handed to the list.
struct ItemContainer {
    std::shared_ptr<const Sprite> sprite; // null: no icon
    std::string appName;
    std::function<void()> btnAction; // run when the item is tapped
};

class MoreAppsList : public platform::Component {
public:
    // Adds a child "Item<n>" (Image with the icon, Button, child "Title" Text) below the others.
    void addItem(ItemContainer item);
    // Removes every item: switched off at once, destroyed at the end of the frame (a tap on an
    // item may be what clears the list).
    void clear();
    const std::vector<ItemContainer>& items() const { return items_; }
    int itemCount() const { return static_cast<int>(items_.size()); }

private:
    std::vector<ItemContainer> items_;
    std::vector<platform::Ref<platform::GameObject>> objects_;
};

// A static app entry of ItemLoader.
struct StaticApp {
    platform::AssetPath icon;
    std::string name;
    std::string appId;
};
void reflect(platform::StructFields<StaticApp>& f);

class ItemLoader : public platform::Component {
public:
    std::vector<StaticApp> Android;
};

void registerMoreAppsListTypes();
