/*
 * Fetches the descriptor, parses and caches it, then picks one app, waits for its icon and puts it
 * in the list as the single item. A tap on that item starts the same pick again from the
 * descriptor in memory. The picks share two id lists in BundleIdList, which steer the choice
 * towards apps not yet featured. Downloads run as coroutines, so anything used after a wait must
 * be owned by the coroutine or looked up again.
 */
#include "moreapps/MoreAppsHandler.h"

#include "ads/InhouseBanner.h"
#include "analytics/GoogleAnalytics.h"
#include "moreapps/BundleIdList.h"
#include "moreapps/MoreAppsConfig.h"
#include "moreapps/StoreLinks.h"
#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeBuilder.h"
#include "platform/net/OpenUrl.h"
#include "platform/services/device/Device.h"

#include <algorithm>

namespace {

constexpr float kPausedTimeScale = 0.01f; // what a tap leaves behind when the game was paused
constexpr float kStaticLoaderLifetime = 0.1f;

void info(const std::string& text) {
    platform::logInfo(text);
}

bool contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Once the added list's Awake has run, `instance` points to it, so later calls find it instead of
// adding another.
BundleIdList& bundleIds(platform::Component& near) {
    if (BundleIdList* list = BundleIdList::instance.get()) return *list;
    // The page keeps working without a scene-placed list: it records on its own object.
    return near.gameObject().addComponent<BundleIdList>();
}

} // namespace

void MoreAppsHandler::AppItem::Print() const {
    info("Title: " + AppTitle + ", icon url: " + IconUrl + ", id: " + Id);
}

void MoreAppsHandler::MoreAppsDescriptor::Print() const {
    info("Version: " + std::to_string(Version) + ", AppsCount: " + std::to_string(AppsCount));
}

// The result and the done flag are shared with the running task, so they stay valid for whichever
// side lives longer. If the owner refuses the coroutine, done is set here; otherwise a caller
// waiting on finished() would wait forever.
MoreAppsHandler::CoroutineWithData::CoroutineWithData(platform::Component& owner,
                                                      platform::TaskOf<bool> target) {
    coroutine = owner.StartCoroutine(run(result, done_, std::move(target)));
    if (!coroutine && !*done_) *done_ = true; // refused: nothing will run
}

// Takes its arguments by value because the coroutine may outlive the caller's copies. The result
// is written before the flag, so whoever sees done can read it.
platform::Task MoreAppsHandler::CoroutineWithData::run(std::shared_ptr<std::optional<bool>> result,
                                                       std::shared_ptr<bool> done,
                                                       platform::TaskOf<bool> target) {
    *result = co_await target;
    *done = true;
}

void MoreAppsHandler::Start() {
    checkForUpdates();
    if (logOn) info("MoreAppsPage: data path: " + morelist::cachePath().string());
}

// The flag is set before the download starts, so the updateUI at the end of that download does not
// ask for another. It is static and thus shared by every page of the run.
void MoreAppsHandler::checkForUpdates() {
    _updatesChecked = true;
    StartCoroutine(DownloadJsonDescriptor());
}

platform::Task MoreAppsHandler::DownloadJsonDescriptor() {
    const std::string& url = moreAppsUrlOverride().empty() ? configFileUrl : moreAppsUrlOverride();
    auto www = platform::webGet(url, moreAppsLimits().descriptor);
    co_await www;
    // A failed download leaves the cache, the descriptor in memory and the list as they were.
    if (!www->succeeded()) {
        platform::logError("MoreAppsPage: WWW error: " + www->error());
        co_return;
    }
    if (logOn) info("MoreAppsPage: Descriptor downloaded");
    co_await updateMoreAppsPage(www->text());
}

// Rejects the whole text for a wrong structure, but drops just the one app for a bad id. With
// three entries of which the second has a bad id, Items holds two and the third entry becomes
// index 1. Icon files are named by these filtered positions, not by the positions in the JSON.
std::optional<MoreAppsHandler::MoreAppsDescriptor>
MoreAppsHandler::parseResponse(const std::string& text) {
    const auto fail = [] {
        platform::logError("MoreAppsPage: Json parse error");
        return std::nullopt;
    };
    // With exceptions off, malformed text yields a discarded value, which is not an object and so
    // fails the next test.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return fail();
    MoreAppsDescriptor desc;
    // A missing version stays 0, which updateMoreAppsPage ignores once a cache file exists.
    if (const auto v = j.find(KEY_VERSION); v != j.end()) {
        if (!v->is_number_integer()) return fail();
        desc.Version = v->get<int>();
    }
    const auto list = j.find(std::string(KEY_APPLIST) + KEY_ANDROID);
    if (list == j.end() || !list->is_array()) return fail();
    for (const auto& element : *list) {
        if (!element.is_object()) return fail();
        AppItem item = parseItem(element);
        if (!platform::isPackageIdentifier(item.Id)) {
            platform::logWarning("MoreAppsPage: the app \"" + item.AppTitle +
                                 "\" is left out: its Id is not a package identifier");
            continue;
        }
        desc.Items.push_back(std::move(item));
    }
    // Counted from the kept items, so that every index below AppsCount is valid.
    desc.AppsCount = static_cast<int>(desc.Items.size());
    return desc;
}

// A missing or non-string field becomes an empty string, so get never meets a wrong type and
// throws.
MoreAppsHandler::AppItem MoreAppsHandler::parseItem(const nlohmann::json& element) {
    const auto text = [&element](const char* key) {
        const auto it = element.find(key);
        return it != element.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    return {text("AppTitle"), text("IconUrl"), text("Id")};
}

// Owns its copy of the text, which is needed across the waits. The text is parsed before anything
// is touched, so a bad download cannot replace a good cache.
platform::Task MoreAppsHandler::updateMoreAppsPage(std::string text) {
    auto desc = parseResponse(text);
    if (!desc) {
        platform::logError("MoreAppsPage: Error parsing downloaded descriptor file");
        co_return;
    }
    // Stores the text as received, so loadConfig reads it back through the same checks. A failed
    // write is just a warning: the page goes on from memory.
    const auto keep = [&text] {
        if (const auto error = platform::writeFileAtomic(morelist::cachePath(), text))
            platform::logWarning("MoreAppsPage: the descriptor could not be cached: " + *error);
    };
    if (morelist::cacheExists()) {
        // The test is against 1, not against the cached version: with a cache present, version 1
        // or higher replaces it, and 0 leaves both the cache and the list alone.
        if (desc->Version < 1) {
            if (logOn) info("MoreAppsPage: Downloaded version is not new.");
            co_return;
        }
        // Icon names carry only an index, and the same index may now mean another app. Clearing
        // every index of the new list keeps an old picture from appearing under a new title when
        // its download fails. The error code keeps a failed removal from throwing.
        for (int i = 0; i < desc->AppsCount; ++i) {
            std::error_code ec;
            std::filesystem::remove(morelist::iconPath(i), ec);
        }
        keep();
        _currentDesc = std::move(desc);
        co_await updateUI(true);
    } else {
        if (logOn) info("MoreAppsPage: First time file load");
        keep();
        _currentDesc = std::move(desc);
        co_await updateUI(false);
        isAlreadyUpdated = true;
    }
}

// Picks an app, waits for its icon and only then swaps the list, so the previous item stays
// visible and tappable during the download. `forceReplace` affects nothing but the update check at
// the end.
platform::Task MoreAppsHandler::updateUI(bool forceReplace) {
    if (!_currentDesc) {
        platform::logError("MoreAppsPage: desciptor is NULL");
        co_return;
    }
    MoreAppsList* list = getComponent<MoreAppsList>();
    if (!list) {
        platform::logError("MoreAppsPage: " + gameObject().name() +
                           " has no MoreAppsList beside its MoreAppsHandler; nothing is shown. "
                           "Add one to the object");
        co_return;
    }
    const MoreAppsDescriptor desc = *_currentDesc; // a tap may replace it while the icon loads
    const int count = desc.AppsCount;
    if (count <= 0) {
        list->clear();
    } else {
        BundleIdList& ids = bundleIds(*this);
        int i = platform::engine().random().range(0, count);
        const auto id = [&desc](int k) { return desc.Items[static_cast<std::size_t>(k)].Id; };
        info("count " + std::to_string(count));
        info("up =>" + std::to_string(i) + " " + id(i));
        // Looks for an app neither featured before nor installed, with a step that grows by one
        // each round. With 4 apps and a start at 2, rejections lead to 3, 1, 0, 0 and 1. The count
        // + 1 rounds bound the search; if they run out, i stays where it ended.
        for (int j = 0; j <= count; ++j) {
            if (!contains(ids.urls, id(i)) && !isAppInstalled(id(i))) break;
            i = (i + j + 1) % count;
            info("b1 =>" + std::to_string(i) + " " + id(i));
        }
        // Stops at once when the first search found a new app. It matters when that search ran
        // out: an app tapped since it was featured is no longer in `onlyOnDisplay` and may be
        // shown again. If this search runs out too, the app at i is featured anyway.
        for (int j = 0; j <= count; ++j) {
            if (!contains(ids.onlyOnDisplay, id(i)) && !isAppInstalled(id(i))) break;
            i = (i + j + 1) % count;
            info("b2 =>" + std::to_string(i));
        }
        ids.urls.push_back(id(i));
        ids.onlyOnDisplay.push_back(id(i));
        info("Finalized " + std::to_string(i) + " " + id(i));

        // The wrapper turns the bool task into something this coroutine can poll. A failed icon is
        // logged and the item is still shown, with whatever icon file the index has, or none.
        CoroutineWithData cd(*this, downloadImage(i));
        const auto finished = cd.result;
        co_await platform::WaitUntil{[&cd] { return cd.finished(); }};
        if (!finished->value_or(false)) platform::logError("MoreAppsPage: Failded to load image");

        const AppItem& item = desc.Items[static_cast<std::size_t>(i)];
        list->clear();
        list->addItem({morelist::spriteForIndex(i), item.AppTitle, getBtnAction(item.Id)});
        logStoreScreenView(item.AppTitle);
    }
    // Reached without a check when a refresh comes before Start, for example through the banner
    // hook.
    if (!forceReplace && !_updatesChecked) checkForUpdates();
}

void MoreAppsHandler::StartUpdateUI(bool forceReplace) {
    StartCoroutine(updateUI(forceReplace));
}

// Needs a loaded descriptor and an index within its Items; neither is checked here. The address is
// copied, so replacing the descriptor during the download does no harm. True means the icon file
// has been written, not that it decodes as an image.
platform::TaskOf<bool> MoreAppsHandler::downloadImage(int index) {
    const std::string url = _currentDesc->Items[static_cast<std::size_t>(index)].IconUrl;
    auto www = platform::webGet(url, moreAppsLimits().icon);
    co_await www;
    if (!www->succeeded()) {
        platform::logError("MoreAppsPage: WWW error: " + www->error());
        co_return false;
    }
    if (const auto error = platform::writeFileAtomic(morelist::iconPath(index), www->text())) {
        platform::logError("MoreAppsPage: the icon could not be saved: " + *error);
        co_return false;
    }
    co_return true;
}

// The action keeps its own copy of the id and looks the page up at the tap, as the page may be
// gone by then.
std::function<void()> MoreAppsHandler::getBtnAction(const std::string& id) {
    platform::Ref<MoreAppsHandler> self(this);
    return [self, id] {
        MoreAppsHandler* page = self.get();
        if (!page || !platform::isPackageIdentifier(id)) return;
        page->link = storeLinkFor(id);
        logStoreScreenView(id);
        platform::openUrl(page->link);
        // Time runs at 1 only while the refresh is being started. Any scale below 1 counts as
        // paused and ends at 0.01: a game at 0 does not return to 0.
        if (!page->timeCheck && platform::Time::timeScale() < 1) {
            platform::Time::setTimeScale(1);
            page->timeCheck = true;
        }
        // Removing the id lets the second search in updateUI offer this app again, while `urls`
        // still remembers it. This comes before the refresh, which reads and extends the same
        // list.
        auto& shown = bundleIds(*page).onlyOnDisplay;
        if (const auto it = std::find(shown.begin(), shown.end(), id); it != shown.end())
            shown.erase(it);
        page->StartUpdateUI(false);
        if (page->timeCheck) {
            platform::Time::setTimeScale(kPausedTimeScale);
            page->timeCheck = false;
        }
    };
}

// Asks for a launch intent without starting it; having one counts as installed. An exception
// counts as not installed, so the app can still be featured.
bool MoreAppsHandler::isAppInstalled(const std::string& package) {
    info(" ********LaunchOtherApp " + package);
    try {
        return platform::engine()
            .service<platform::Device>()
            .launchIntentForPackage(package)
            .has_value();
    } catch (const std::exception& e) {
        info(std::string("exception") + e.what());
        return false;
    }
}

// Replaces the descriptor only if the cache can be read and parsed. It does not redraw the list;
// that takes a separate updateUI.
void MoreAppsHandler::loadConfig() {
    if (const auto text = platform::readFile(morelist::cachePath()))
        if (auto desc = parseResponse(*text)) _currentDesc = std::move(desc);
}

// Appends to the list without clearing it. The loader is destroyed 0.1 s later, after which a
// further call finds none and returns. These ids skip the descriptor's check, but the tap action
// checks them before building a link.
void MoreAppsHandler::loadStaticItems() {
    ItemLoader* loader = getComponent<ItemLoader>();
    MoreAppsList* list = getComponent<MoreAppsList>();
    if (!loader || !list) return;
    for (const StaticApp& app : loader->Android) {
        std::shared_ptr<const Sprite> icon;
        if (!app.icon.empty())
            icon = morelist::spriteFromFile(platform::engine().assets().pathOf(app.icon.path));
        list->addItem({std::move(icon), app.name, getBtnAction(app.appId)});
    }
    platform::Destroy(loader, kStaticLoaderLifetime);
}

// Finds the page at each call, so the hook does nothing while none is alive and follows whichever
// page woke last.
void installMoreAppsHooks() {
    DOYU1::updateUI = [](bool forceReplace) {
        if (MoreAppsHandler* page = MoreAppsHandler::instance.get())
            page->StartUpdateUI(forceReplace);
    };
}

// Scene data and events refer to these strings, so they must stay stable. "updateUI" maps to
// StartUpdateUI, because calling the coroutine directly would only hand back a task.
void registerMoreAppsTypes() {
    installMoreAppsHooks();
    registerMoreAppsListTypes();
    platform::registerType<BundleIdList, platform::Component>("BundleIdList")
        .field("urls", &BundleIdList::urls)
        .field("onlyOnDisplay", &BundleIdList::onlyOnDisplay);
    platform::registerType<MoreAppsHandler, platform::Component>("MoreAppsHandler")
        .field("btnclick", &MoreAppsHandler::btnclick)
        .field("link", &MoreAppsHandler::link)
        .field("timeCheck", &MoreAppsHandler::timeCheck)
        .field("logOn", &MoreAppsHandler::logOn)
        .field("configFileUrl", &MoreAppsHandler::configFileUrl)
        .field("isAlreadyUpdated", &MoreAppsHandler::isAlreadyUpdated)
        .staticField("_updatesChecked", &MoreAppsHandler::_updatesChecked)
        .method("checkForUpdates", &MoreAppsHandler::checkForUpdates)
        .method("updateUI", &MoreAppsHandler::StartUpdateUI)
        .method("loadConfig", &MoreAppsHandler::loadConfig)
        .method("loadStaticItems", &MoreAppsHandler::loadStaticItems);
}
