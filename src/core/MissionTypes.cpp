#include "core/MissionTypes.h"

#include "core/Activity.h"
#include "core/ActivityManager.h"
#include "core/UIManager.h"
#include "core/completion.h"
#include "platform/core/TypeBuilder.h"

namespace AS {

void registerMissionTypes() {
    using platform::Component;

    platform::registerType<Activity, Component>("AS.Activity")
        .field("PlayerInitPosition", &Activity::PlayerInitPosition)
        .field("OnInitDelayTimer", &Activity::OnInitDelayTimer)
        .field("OnInit", &Activity::OnInit)
        .field("OnComplete", &Activity::OnComplete)
        .field("OnFailed", &Activity::OnFailed)
        .property("UI", [](const Activity& a) { return a.UI; })
        .method("Init", &Activity::Init)
        .method("OnActivityInit", &Activity::OnActivityInit)
        .method("ActivityComplete",
                static_cast<void (Activity::*)(float)>(&Activity::ActivityComplete))
        .method("ActivityFailed", &Activity::ActivityFailed);

    platform::registerType<ActivityManager, Component>("AS.ActivityManager")
        .field("InitFromGameManager", &ActivityManager::InitFromGameManager)
        .field("Activity", &ActivityManager::Activity)
        .property("currentActivity", [](const ActivityManager& m) { return m.currentActivity; })
        .staticField("check", &ActivityManager::check)
        .staticField("_Instance", &ActivityManager::_Instance)
        .method("NextActivity", &ActivityManager::NextActivity)
        .method("Init", &ActivityManager::Init)
        .method("CurrentActivityComplete", &ActivityManager::CurrentActivityComplete)
        .method("CurrentActivityfail", &ActivityManager::CurrentActivityfail)
        .method("NexActivityUnlock", &ActivityManager::NexActivityUnlock);

    platform::registerType<completion, Component>("completion")
        .field("activity", &completion::activity)
        .method("com", &completion::com)
        .method("comp", &completion::comp);

    platform::registerType<UIManager, Component>("AS.UIManager")
        .field("InitFromGameManager", &UIManager::InitFromGameManager)
        .field("ActionButton", &UIManager::ActionButton)
        .field("ControlsGroup", &UIManager::ControlsGroup)
        .field("MissionCompletePanel", &UIManager::MissionCompletePanel)
        .field("MissionFailedPanel", &UIManager::MissionFailedPanel)
        .field("Loading", &UIManager::Loading)
        .field("LoadingSlider", &UIManager::LoadingSlider)
        .field("LoadingText", &UIManager::LoadingText)
        .field("isFocus", &UIManager::isFocus)
        .field("pause_panel", &UIManager::pause_panel)
        .field("button_click_sound", &UIManager::button_click_sound)
        .field("background_sound", &UIManager::background_sound)
        .field("com", &UIManager::com)
        .property("operation",
                  [](const UIManager& u) {
                      return u.operation ? u.operation->sceneName() : std::string();
                  })
        .staticField("_Instance", &UIManager::_Instance)
        .method("Init", &UIManager::Init)
        .method("HudFader", &UIManager::HudFader)
        .method("Focus", &UIManager::Focus)
        .method("sound", &UIManager::sound)
        .method("pause", &UIManager::pause)
        .method("MissionComplete", &UIManager::MissionComplete)
        .method("MissionFailed", &UIManager::MissionFailed)
        .method("Restart", &UIManager::Restart)
        .method("Next", &UIManager::Next)
        .method("skiplevel", &UIManager::skiplevel)
        .method("LoadScene", &UIManager::LoadScene);
}

} // namespace AS
