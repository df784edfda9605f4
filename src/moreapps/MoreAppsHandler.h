#pragma once

// The more-apps page: downloads the JSON descriptor of the maker's other apps once a run, keeps
// it in the cache file, and features one app at a time (random, skipping installed apps and
// those already featured) with its downloaded icon in the list beside it; a tap opens the app's
// store page, logs it and features the next. The descriptor and icons are outside input: both
// downloads are capped (MoreAppsConfig.h), and an app whose id is not a package identifier is
// dropped when the descriptor is read, so no store link is ever built from it. Game code may
// include this header.

#include "moreapps/list/MoreAppsList.h"
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

class MoreAppsHandler : public platform::Component {
public:
    struct AppItem {
        std::string AppTitle;
        std::string IconUrl;
        std::string Id;
        void Print() const;
    };
    struct MoreAppsDescriptor {
        int AppsCount = 0;
        int Version = 0;
        std::vector<AppItem> Items;
        void Print() const;
    };
    using ItemContainer = ::ItemContainer;
    // Runs a task that yields a bool on a component and keeps what it yielded last.
    class CoroutineWithData {
    public:
        CoroutineWithData(platform::Component& owner, platform::TaskOf<bool> target);
        platform::Coroutine coroutine;
        std::shared_ptr<std::optional<bool>> result = std::make_shared<std::optional<bool>>();
        bool finished() const { return *done_; }

    private:
        static platform::Task run(std::shared_ptr<std::optional<bool>> result,
                                  std::shared_ptr<bool> done, platform::TaskOf<bool> target);
        std::shared_ptr<bool> done_ = std::make_shared<bool>(false);
    };

    platform::AssetPath btnclick; // scene data; the logic plays no sound
    inline static platform::Ref<MoreAppsHandler> instance;
    std::string link;
    bool timeCheck = false;
    static constexpr const char* KEY_VERSION = "Version";
    static constexpr const char* KEY_APPLIST = "AppsList";
    static constexpr const char* KEY_IOS = "-iOS";
    static constexpr const char* KEY_ANDROID = "-Android";
    bool logOn = false;
    std::string configFileUrl;
    std::optional<MoreAppsDescriptor> _currentDesc;
    inline static bool _updatesChecked = false;
    bool isAlreadyUpdated = false;

    void Awake() override { instance = this; }
    void Start() override;

    void checkForUpdates();
    platform::Task DownloadJsonDescriptor();
    platform::Task updateMoreAppsPage(std::string text);
    platform::Task updateUI(bool forceReplace);
    // updateUI started on this component, for scene events and timers.
    void StartUpdateUI(bool forceReplace);
    platform::TaskOf<bool> downloadImage(int index);
    // Null (with "MoreAppsPage: Json parse error") for text that is not a descriptor.
    static std::optional<MoreAppsDescriptor> parseResponse(const std::string& text);
    static AppItem parseItem(const nlohmann::json& element);
    std::function<void()> getBtnAction(const std::string& id);
    bool isAppInstalled(const std::string& package);
    void loadConfig();
    void loadStaticItems();
};

// Registers the page's types and installs its featured-app refresh for the in-house banner timer
// (DOYU1::updateUI), which reaches the live page through `instance`.
void registerMoreAppsTypes();
void installMoreAppsHooks();
