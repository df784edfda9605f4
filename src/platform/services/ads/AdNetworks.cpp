/*
 * Queues simulated ad loads, answers them from a per-frame tick, and puts shown ads on screen as
 * placeholder objects. load() stamps a request with a due time; tick(), run in the Input phase,
 * first closes an expired full-screen ad and then delivers the answers that are due. Both use
 * unscaled time, so the game's time scale does not shift them. Banner strips are kept separately
 * in a list keyed by id.
 */
#include "platform/services/ads/AdNetworks.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/ads/AdPlaceholders.h"

#include <algorithm>

namespace platform::ads {

AdNetworks::AdNetworks(Engine& engine)
    : engine_(engine), system_(engine.addSystem(FramePhase::Input, [this] { tick(); })) {
    // A file set through setAdsConfigFile must be readable and its absence is logged as an error;
    // the default path may be missing without a message.
    const bool given = !adsConfigFile().empty();
    const auto file = given ? adsConfigFile() : engine.assets().root() / "config" / "ads.json";
    if (!given && !std::filesystem::exists(file)) return;
    std::vector<std::string> errors;
    if (auto read = readAdsConfig(file, errors)) {
        config_ = std::move(*read);
        return;
    }
    for (const auto& e : errors)
        logError(e);
    logError("The ad networks run with the defaults: every format fills after 1 s");
}

AdNetworks::~AdNetworks() {
    engine_.removeSystem(system_);
}

void AdNetworks::record(std::string_view sdk, std::string_view call) {
    std::string line;
    line.reserve(sdk.size() + call.size() + 1);
    line.append(sdk).append(" ").append(call);
    logInfo("[ads] " + line);
    calls_.push_back(std::move(line));
}

void AdNetworks::load(std::string_view network, std::string_view format, std::weak_ptr<void> alive,
                      std::function<void(const AdFill&)> done) {
    // The fill is copied into the queue, so amending the configuration later leaves this load's
    // answer and delay as they were.
    const AdFill& fill = config_.fill(network, format);
    loads_.push_back(
        {engine_.time().unscaledTime + fill.after, std::move(alive), fill, std::move(done)});
}

void AdNetworks::tick() {
    const double now = engine_.time().unscaledTime;
    if (fullScreen_ && closeAt_ >= 0 && now >= closeAt_) closeFullScreen();
    if (loads_.empty()) return;
    // Answers may start loads of their own: those wait for a later frame.
    std::vector<Load> due;
    // Waiting loads stay in front and due ones go to the tail, both in starting order: at time 10,
    // loads due at 9.5, 12 and 10 leave 12 queued and answer 9.5, then 10.
    auto split = std::stable_partition(loads_.begin(), loads_.end(),
                                       [now](const Load& l) { return l.due > now; });
    std::move(split, loads_.end(), std::back_inserter(due));
    loads_.erase(split, loads_.end());
    for (auto& l : due)
        if (!l.alive.expired()) l.done(l.fill);
}

void AdNetworks::showFullScreen(const std::string& title, std::function<void()> closed) {
    // The earlier ad's callback has to run before closed_ is overwritten below, or it would be
    // lost.
    if (fullScreen_) closeFullScreen();
    fullScreen_ = Ref<GameObject>(&makeFullScreenPlaceholder(engine_, title, [this] {
        record("viewer", "closes the full-screen ad");
        closeFullScreen();
    }));
    closed_ = std::move(closed);
    // With closeAfter 2, an ad shown at 10 s closes on the first tick at or after 12 s; a negative
    // setting stores -1, which tick() skips.
    closeAt_ = config_.closeAfter < 0 ? -1 : engine_.time().unscaledTime + config_.closeAfter;
}

bool AdNetworks::fullScreenShowing() const {
    return static_cast<bool>(fullScreen_);
}

void AdNetworks::closeFullScreen() {
    // Removed at the end of the frame: the close button may be the caller.
    if (GameObject* go = fullScreen_.get()) {
        go->SetActive(false);
        engine_.destroy(go);
    }
    // The state is cleared before the callback runs, so a callback that shows another ad does not
    // have its new state wiped.
    fullScreen_ = {};
    closeAt_ = -1;
    if (auto closed = std::exchange(closed_, nullptr)) closed();
}

void AdNetworks::showBanner(const std::string& id, const Rect& pixels, const std::string& label) {
    hideBanner(id);
    strips_.push_back({id, pixels, Ref<GameObject>(&makeBannerStrip(engine_, id, pixels, label))});
}

void AdNetworks::hideBanner(const std::string& id) {
    auto it =
        std::find_if(strips_.begin(), strips_.end(), [&id](const Strip& s) { return s.id == id; });
    if (it == strips_.end()) return;
    if (GameObject* go = it->object.get()) {
        go->SetActive(false);
        engine_.destroy(go);
    }
    strips_.erase(it);
}

const Rect* AdNetworks::banner(const std::string& id) const {
    // The pointer aims into strips_, so it holds only until a strip is next added or removed; a
    // strip whose object has gone counts as not up.
    for (const auto& s : strips_)
        if (s.id == id && s.object) return &s.rect;
    return nullptr;
}

AdNetworks& adNetworks() {
    return engine().service<AdNetworks>();
}

} // namespace platform::ads
