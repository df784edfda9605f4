#include "core/GameConstants.h"

#include "ads/AdsTypes.h"
#include "camera/CameraManager.h"
#include "core/ActivityManager.h"
#include "core/EnvironmentSceneLoadManager.h"
#include "core/Fading.h"
#include "core/GameManager.h"
#include "core/ServiceCalls.h"
#include "core/UIManager.h"
#include "frontend/level_selection_script.h"
#include "levels/player_refrence.h"
#include "narrative/Cutscene.h"
#include "narrative/DialogueManager.h"
#include "navigation/PathManager.h"
#include "persistence/DataManager.h"
#include "platform/core/Engine.h"

namespace game {

bool soundIsOff() {
    return platform::engine().settings().getInt(kSoundKey) == kSoundOff;
}

void resetGameStatics() {
    level_selection_script::level = 0;
    AS::ActivityManager::check = false;
    AS::ActivityManager::_Instance = {};
    AS::CameraManager::_Instance = {};
    AS::EnvironmentSceneLoadManager::_Instance = {};
    AS::DialogueManager::_Instance = {};
    AS::Fading::_Instance = {};
    AS::GameManager::_Instance = {};
    AS::TimelineManager::_Instance = {};
    AS::UIManager::_Instance = {};
    DataManager::_Instance = {};
    PathManager::_instance = {};
    player_refrence::instance = {};
    AS::serviceHooks() = {};
    resetAdsStatics();
}

} // namespace game
