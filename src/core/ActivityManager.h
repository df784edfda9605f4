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
    // Called by an activity as it completes: the first completion of the activity started last
    // advances (NexActivityUnlock) at once, so the unlock is stored the moment the level is won;
    // a repeated completion of the same run, or one of another activity, advances nothing, so
    // UIManager.Restart and UIManager.Next see exactly one advance per win.
    void ActivityWon(const AS::Activity& activity);

private:
    bool advanced_ = false; // the current activity's run has advanced already
};

} // namespace AS
