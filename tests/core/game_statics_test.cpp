#include "camera/CameraManager.h"
#include "core/ActivityManager.h"
#include "core/EnvironmentSceneLoadManager.h"
#include "core/Fading.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/UIManager.h"
#include "frontend/level_selection_script.h"
#include "levels/player_refrence.h"
#include "narrative/Cutscene.h"
#include "narrative/DialogueManager.h"
#include "navigation/PathManager.h"
#include "persistence/DataManager.h"
#include "support/GameFixture.h"

#include <vector>

class GameStatics : public qmtest::GameFixture {};

TEST_F(GameStatics, ResetRestoresEveryStaticAsAFreshStartHasIt) {
    platform::GameObject& managers = engine->createGameObject("managers");
    managers.addComponent<AS::ActivityManager>();
    managers.addComponent<AS::CameraManager>();
    managers.addComponent<AS::DialogueManager>();
    managers.addComponent<AS::EnvironmentSceneLoadManager>();
    managers.addComponent<AS::Fading>();
    managers.addComponent<AS::GameManager>();
    managers.addComponent<AS::TimelineManager>();
    managers.addComponent<AS::UIManager>();
    managers.addComponent<DataManager>();
    managers.addComponent<PathManager>();
    managers.addComponent<player_refrence>();
    PathManager::Instance(); // it claims its field on first use
    level_selection_script::level = 3;
    AS::ActivityManager::check = true;
    AS::serviceHooks().logScreen = [](const std::string&) {};
    const auto held = [] {
        return std::vector<bool>{
            static_cast<bool>(AS::ActivityManager::_Instance),
            static_cast<bool>(AS::CameraManager::_Instance),
            static_cast<bool>(AS::DialogueManager::_Instance),
            static_cast<bool>(AS::EnvironmentSceneLoadManager::_Instance),
            static_cast<bool>(AS::Fading::_Instance),
            static_cast<bool>(AS::GameManager::_Instance),
            static_cast<bool>(AS::TimelineManager::_Instance),
            static_cast<bool>(AS::UIManager::_Instance),
            static_cast<bool>(DataManager::_Instance),
            static_cast<bool>(PathManager::_instance),
            static_cast<bool>(player_refrence::instance),
        };
    };
    ASSERT_EQ(held(), std::vector<bool>(11, true)) << "each manager holds its instance";

    game::resetGameStatics();

    EXPECT_EQ(level_selection_script::level, 0);
    EXPECT_FALSE(AS::ActivityManager::check);
    EXPECT_FALSE(AS::serviceHooks().showInterstitial) << "the fixture's hook too";
    EXPECT_FALSE(AS::serviceHooks().logScreen);
    EXPECT_EQ(held(), std::vector<bool>(11, false));
}
