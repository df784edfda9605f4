#pragma once

// Track kinds that live outside the timeline kit (the game's own tracks, e.g. sending a follower
// somewhere): a track `{ "kind": "Custom", "type": T, "streamName": S, "data": {...} }` is read by
// the reader registered for T and played through the interface below. Include from code that
// registers a track type.

#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// One custom track of one playing director.
class CustomTrack {
public:
    virtual ~CustomTrack() = default;
    // The director starts playing: names of scene objects resolve through its bindings.
    using Resolver = std::function<Object*(std::string_view)>;
    virtual void start(const Resolver& resolve) = 0;
    // One evaluation at time t (seconds) with the object bound to the track's stream name (may
    // be null).
    virtual void evaluate(Object* bound, double t) = 0;
};

// Reads a track's "data"; errors go to ctx at the data's pointer. Called when an asset is
// checked and again each time a director starts playing it.
using CustomTrackReader =
    std::function<std::unique_ptr<CustomTrack>(const Json& data, ReadContext& ctx)>;

// Registers (or replaces) the reader of a track type; registration code calls it once.
void registerCustomTrack(std::string type, CustomTrackReader reader);
const CustomTrackReader* findCustomTrack(std::string_view type);

} // namespace platform
