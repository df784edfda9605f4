#pragma once

// The build's version, as recordings carry it and `quillmoor --version` prints it. Raise it when a
// change makes the same inputs play differently (frame order, physics, scene data), so that a
// recording made by another version says so when it is replayed.

#include <string_view>

namespace app {

inline constexpr std::string_view kBuildVersion = "0.9.0";

} // namespace app
