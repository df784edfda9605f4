#pragma once

// Internal to the timeline kit: the per-engine service that evaluates playing directors in the
// timeline phase of the frame (after tasks, before animation) and shares loaded timeline assets.

#include "platform/core/Object.h"
#include "platform/timeline/TimelineAsset.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Engine;
class PlayableDirector;

class TimelineSystem {
public:
    explicit TimelineSystem(Engine& engine);
    ~TimelineSystem();
    TimelineSystem(const TimelineSystem&) = delete;
    TimelineSystem& operator=(const TimelineSystem&) = delete;

    void add(PlayableDirector& director);
    void remove(PlayableDirector& director);
    TimelineLoad load(std::string_view path);

private:
    void advance();

    Engine& engine_;
    int system_ = 0;
    std::vector<Ref<PlayableDirector>> directors_; // enabled ones, in enabling order
    bool iterating_ = false;
    std::map<std::string, std::weak_ptr<const TimelineAsset>, std::less<>> assets_;
};

} // namespace platform
