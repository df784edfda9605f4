#include "core/ActivityManager.h"

#include "core/GameConstants.h"
#include "core/MissionReport.h"
#include "frontend/level_selection_script.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <string>

namespace AS {
namespace {

std::string levelTitle(const char* prefix) {
    return prefix + std::to_string(level_selection_script::level) + "1";
}

// Switches an activity on. One placed switched off in its scene wakes for the first time here and
// switches itself off again in Awake; the second activation then starts it.
void switchOn(platform::GameObject& go) {
    go.SetActive(true);
    if (!go.activeSelf()) go.SetActive(true);
}

} // namespace

void ActivityManager::Awake() {
    claimInstance(*this);
}

void ActivityManager::NextActivity() {
    for (const ActivityData& entry : Activity)
        if (AS::Activity* a = entry.m_Activity.get()) a->gameObject().SetActive(false);

    const int level = level_selection_script::level;
    for (const ActivityData& entry : Activity) {
        if (entry.LevelIndex != level) continue;
        if (AS::Activity* a = entry.m_Activity.get()) {
            currentActivity = a;
            advanced_ = false;
            switchOn(a->gameObject());
        } else {
            platform::logWarning(
                "ActivityManager: the entry for level index " + std::to_string(level) +
                " has no activity (is its level scene loaded?); no activity starts");
        }
        break;
    }

    reportScreenOnly(levelTitle("Start level No."));
}

void ActivityManager::Init() {
    NextActivity();
}

void ActivityManager::CurrentActivityComplete() {
    AS::Activity* a = currentActivity.get();
    if (!a) return;
    // Named before the completion advances the level index.
    const std::string completed = levelTitle("complete level No.");
    a->ActivityComplete();
    reportTitle(a->gameObject().name() + " skip");
    platform::logInfo(completed);
}

void ActivityManager::CurrentActivityfail() {
    AS::Activity* a = currentActivity.get();
    if (!a) return;
    a->ActivityFailed();
    reportTitle(a->gameObject().name() + " failed");
}

void ActivityManager::ActivityWon(const AS::Activity& activity) {
    if (advanced_ || currentActivity.get() != &activity) return;
    advanced_ = true;
    NexActivityUnlock();
}

void ActivityManager::NexActivityUnlock() {
    check = false;
    level_selection_script::level += 1;
    if (level_selection_script::level >= game::kLevelCount) {
        level_selection_script::level = game::kLastLevelIndex;
        check = true;
    }
    platform::Settings& settings = platform::engine().settings();
    const int unlocked = settings.getInt(game::kActivityKey);
    if (unlocked < level_selection_script::level) settings.setInt(game::kActivityKey, unlocked + 1);
}

} // namespace AS
