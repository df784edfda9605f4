#pragma once

// A video clip played onto a surface (a television screen). Any code may include it. Headless
// runs decode nothing: the player holds the clip it shows, for tests, probes and the desktop.

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

#include <string>

namespace platform {

// A clip is known by its name and length; written { "name": "News", "length": 12 }.
struct VideoClip {
    std::string name;
    float length = 0; // seconds
    bool operator==(const VideoClip&) const = default;
};
void reflect(StructFields<VideoClip>& f);

class VideoPlayer final : public Component {
public:
    VideoClip clip; // the clip shown; a new clip replaces the old one at once
};

} // namespace platform
