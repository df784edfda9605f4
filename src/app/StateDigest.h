#pragma once

// The state a recording's checkpoints compare: every active object's world position and rotation
// (rounded to 0.1 mm and 0.01 degrees, so that the last bit of a float does not count), every
// stored setting, the loaded scenes and the save record's bytes. A checkpoint line carries the
// digest of the whole state and the parts that changed since the previous checkpoint, so files
// stay small and a replay can still name what differs first (docs/replay.md). App code only.

#include "platform/core/TypeInfo.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace app {

// Position x, y, z in units of 0.1 mm, then the Euler angles x, y, z in units of 0.01 degrees
// (from 0 to 35999). A coordinate that is not finite reads as kNotFinite.
using Pose = std::array<std::int64_t, 6>;
inline constexpr std::int64_t kNotFinite = INT64_MIN;

struct ObjectState {
    std::string path; // "Root/Child"; the second object with the same path is "Root/Child#2" ...
    Pose pose{};
};

struct StateSnapshot {
    std::vector<std::string> scenes;     // the loaded scenes, in load order
    std::map<std::string, int> settings; // every stored setting
    std::uint64_t save = 0;              // hash of the save file's bytes; 0: no save file
    std::vector<ObjectState> objects;    // active objects, scenes in load order (the objects kept
                                         // across loads last), depth first
};

// The state as it stands. Costs one pass over the active objects with a path string each, and a
// read of the save file (some 1.5 KB); bench/replay_bench.cpp measures it on the house.
StateSnapshot captureState(platform::Engine& engine);
std::uint64_t digestOf(const StateSnapshot& state);
std::string hexOf(std::uint64_t value); // 16 lower-case hex digits

// A checkpoint's body: "t", "digest", and what changed since `previous` (everything when it is
// null): "scenes" (the list), "settings" (key: value, null when deleted), "save" (hex hash, or
// null when the file went), "objects" (path: pose, null when no longer active).
platform::Json checkpointBody(const StateSnapshot* previous, const StateSnapshot& current,
                              double time);

// The recorded state as a replay rebuilds it from the checkpoints, keyed by path.
struct RecordedState {
    std::vector<std::string> scenes;
    std::map<std::string, int> settings;
    std::uint64_t save = 0;
    std::map<std::string, Pose> objects;
};

// Applies a checkpoint body's changes; false, with what is wrong, when it is malformed.
bool applyCheckpoint(RecordedState& state, const platform::Json& body, std::string& error);
RecordedState recordedStateOf(const StateSnapshot& state);

// What differs between two states, as sentences naming the part and both values, in this order:
// the loaded scenes, the settings, the save record, then the objects (in `replayed`'s order, then
// those only recorded); at most `limit` of them. `first` and `second` name the two sides.
std::vector<std::string> differences(const RecordedState& recorded, const RecordedState& replayed,
                                     std::size_t limit, const char* first = "recorded",
                                     const char* second = "replayed");
// The same, with the live side in hierarchy order.
std::vector<std::string> differences(const RecordedState& recorded, const StateSnapshot& replayed,
                                     std::size_t limit);

} // namespace app
