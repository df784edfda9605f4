#include "interaction/AnimationEventTriggers.h"

namespace AS {

void AnimationEventTriggers::EventTrigger(const std::string& name) {
    for (const auto& entry : AnimationCallBacks)
        if (entry.EventCallBack == name) {
            const platform::SceneEvent callback = entry.OnEventCallBack;
            callback.Invoke();
            return;
        }
}

} // namespace AS
