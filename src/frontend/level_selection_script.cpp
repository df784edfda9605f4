#include "frontend/level_selection_script.h"

#include "core/GameConstants.h"
#include "frontend/MenuHelpers.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

using platform::engine;

void level_selection_script::Start() {
    level = 0;
    sound();
    button_unlock();
    Analytic("Level Selection");
}

void level_selection_script::sound() {
    const bool on = !frontend::soundIsOff();
    frontend::setActive(button_click_sound, on);
    frontend::setActive(background_sound, on);
}

void level_selection_script::button_unlock() {
    platform::GameObject* parent = LevelParent.get();
    if (!parent) return;
    const auto& children = parent->transform().children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const int unlocked = engine().settings().getInt(game::kActivityKey);
        if (auto* button = children[i]->gameObject().getComponent<platform::Button>())
            button->interactable = static_cast<int>(i) <= unlocked;
        platform::logInfo(std::to_string(i));
    }
}

void level_selection_script::SetLevelIndex(int i) {
    level = i;
    LoadScene();
}

void level_selection_script::LoadScene() {
    frontend::setActive(Loading, true);
    Invoke("LoadingScene", 2);
}

void level_selection_script::LoadingScene() {
    frontend::loadSceneReplacing(next);
}

void level_selection_script::Back_LoadScene() {
    frontend::setActive(Loading, true);
    Invoke("LoadingSceneback", 2);
}

void level_selection_script::LoadingSceneback() {
    frontend::loadSceneReplacing(back_);
}

void level_selection_script::UNLOCK_BUTTON() {
    auto& settings = engine().settings();
    const int unlocked = settings.getInt(game::kActivityKey);
    if (unlocked > game::kLastLevelIndex) {
        settings.setInt(game::kActivityKey, game::kLastLevelIndex);
        return;
    }
    settings.setInt(game::kActivityKey, unlocked + 1);
    button_unlock();
}

void level_selection_script::unlock_all_levels() {
    engine().settings().setInt(game::kActivityKey, game::kAllLevelsUnlocked);
    button_unlock();
}

void level_selection_script::Analytic(const std::string& str) {
    frontend::reportScreen(str);
}
