#include "platform/timeline/TimelineSystem.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/TypeBuilder.h"
#include "platform/timeline/PlayableDirector.h"

#include <algorithm>

namespace platform {

TimelineSystem::TimelineSystem(Engine& engine)
    : engine_(engine), system_(engine.addSystem(FramePhase::Timeline, [this] { advance(); })) {}

TimelineSystem::~TimelineSystem() {
    engine_.removeSystem(system_);
}

void TimelineSystem::add(PlayableDirector& director) {
    directors_.emplace_back(&director);
}

void TimelineSystem::remove(PlayableDirector& director) {
    const Ref<PlayableDirector> ref(&director);
    for (auto& r : directors_)
        if (r == ref) r.reset();
    if (!iterating_) std::erase_if(directors_, [](const Ref<PlayableDirector>& r) { return !r; });
}

void TimelineSystem::advance() {
    // By index over the directors enabled before the pass: a track may switch directors on
    // (they start next frame) or off (their slot empties and is dropped after the pass).
    const double dt = Time::deltaTime();
    const std::size_t n = directors_.size();
    iterating_ = true;
    for (std::size_t i = 0; i < n; ++i)
        if (PlayableDirector* d = directors_[i].get()) d->advance(dt);
    iterating_ = false;
    std::erase_if(directors_, [](const Ref<PlayableDirector>& r) { return !r; });
}

TimelineLoad TimelineSystem::load(std::string_view path) {
    const auto it = assets_.find(path);
    if (it != assets_.end())
        if (auto live = it->second.lock()) return {std::move(live), {}};
    AssetDatabase& db = engine_.assets();
    const auto file = db.pathOf(path);
    if (!db.exists(path)) return {nullptr, {"no timeline at assets/" + std::string(path)}};
    auto doc = db.json(file);
    if (!doc.json) return {nullptr, {doc.error}};
    auto load = parseTimeline(*doc.json, std::string(path), AssetDatabase::display(file));
    if (load.asset) assets_[std::string(path)] = load.asset;
    return load;
}

void registerTimelineTypes() {
    registerType<PlayableDirector, Component>("PlayableDirector")
        .field("playableAsset", &PlayableDirector::playableAsset)
        .field("extrapolationMode", &PlayableDirector::extrapolationMode)
        .field("playOnAwake", &PlayableDirector::playOnAwake)
        .field("m_SceneBindings", &PlayableDirector::m_SceneBindings)
        .field("m_Signals", &PlayableDirector::m_Signals)
        .property("time", [](const PlayableDirector& d) { return static_cast<float>(d.time()); })
        .property("duration",
                  [](const PlayableDirector& d) { return static_cast<float>(d.duration()); })
        .property("state", [](const PlayableDirector& d) { return d.state(); })
        .method("Play", &PlayableDirector::Play)
        .method("Stop", &PlayableDirector::Stop)
        .method("Pause", &PlayableDirector::Pause)
        .method("Resume", &PlayableDirector::Resume)
        .method("SetTime", &PlayableDirector::SetTime);

    registerAssetValidator(
        ".timeline.json", [](AssetDatabase& db, const std::filesystem::path& file) {
            auto doc = db.json(file);
            if (!doc.json) return std::vector<std::string>{doc.error};
            const auto relative = file.lexically_relative(db.root()).generic_string();
            return parseTimeline(*doc.json, relative, AssetDatabase::display(file)).errors;
        });
}

} // namespace platform
