#pragma once

#include "core/ActivityData.h"
#include "core/Instance.h"
#include "platform/core/Component.h"

#include <vector>

namespace AS {

// The gameplay scene's level table: switches on the one activity of the current level index and
// advances the index and the stored unlock counter "Activity" when a level is won.
class ActivityManager : public platform::Component, public StoredInstance<ActivityManager> {
public:
    // Set when advancing was held at the last level; cleared by the next advance and by
    // UIManager.Restart / UIManager.Next.
    static inline bool check = false;

    bool InitFromGameManager = true; // kept like the other managers'; nothing reads it
    std::vector<ActivityData> Activity;
    platform::Ref<AS::Activity> currentActivity;

    void Awake() override;

    void NextActivity();
    void Init();
    void CurrentActivityComplete();
    void CurrentActivityfail();
    void NexActivityUnlock();
};

} // namespace AS
