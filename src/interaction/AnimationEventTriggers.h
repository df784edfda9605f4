#pragma once

// Named animation events to scene events: the first entry of the name fires, later ones never.
// Game code.

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/SceneEvent.h"

#include <string>
#include <vector>

namespace AS {

struct AnimationEvents {
    std::string EventCallBack;
    platform::SceneEvent OnEventCallBack;
};

inline void reflect(platform::StructFields<AnimationEvents>& f) {
    f.field("EventCallBack", &AnimationEvents::EventCallBack)
        .field("OnEventCallBack", &AnimationEvents::OnEventCallBack);
}

class AnimationEventTriggers : public platform::Component {
public:
    std::vector<AnimationEvents> AnimationCallBacks;

    // Stops at the first entry of that name (ordinal comparison), even when it has no callback.
    void EventTrigger(const std::string& name);
};

} // namespace AS
