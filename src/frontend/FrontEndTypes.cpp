#include "frontend/FrontEndTypes.h"

#include "frontend/level_selection_script.h"
#include "frontend/load.h"
#include "frontend/main_menu.h"
#include "frontend/splash.h"
#include "platform/core/TypeBuilder.h"

void registerFrontEndTypes() {
    using platform::Component;

    platform::registerType<splash, Component>("splash")
        .field("scene_name", &splash::scene_name)
        .method("loading", &splash::loading);

    platform::registerType<load, Component>("load").method("NOW", &load::NOW);

    platform::registerType<main_menu, Component>("main_menu")
        .field("loading", &main_menu::loading)
        .field("off_button", &main_menu::off_button)
        .field("on_button", &main_menu::on_button)
        .field("buttonclick_sound", &main_menu::buttonclick_sound)
        .field("background_sound", &main_menu::background_sound)
        .field("Scene_name", &main_menu::Scene_name)
        .field("privacy_policy_amazon", &main_menu::privacy_policy_amazon)
        .field("privacy_policy_google_play", &main_menu::privacy_policy_google_play)
        .method("sound", &main_menu::sound)
        .method("sound_off", &main_menu::sound_off)
        .method("sound_on", &main_menu::sound_on)
        .method("Play", &main_menu::Play)
        .method("Loading", &main_menu::Loading)
        .method("Ads", &main_menu::Ads)
        .method("rate_us", &main_menu::rate_us)
        .method("more_games", &main_menu::more_games)
        .method("privacy_policy", &main_menu::privacy_policy)
        .method("exit", &main_menu::exit)
        .method("Analytic", &main_menu::Analytic);

    platform::registerType<level_selection_script, Component>("level_selection_script")
        .staticField("level", &level_selection_script::level)
        .field("LevelParent", &level_selection_script::LevelParent)
        .field("background_sound", &level_selection_script::background_sound)
        .field("button_click_sound", &level_selection_script::button_click_sound)
        .field("back_", &level_selection_script::back_)
        .field("next", &level_selection_script::next)
        .field("Loading", &level_selection_script::Loading)
        .method("sound", &level_selection_script::sound)
        .method("button_unlock", &level_selection_script::button_unlock)
        .method("SetLevelIndex", &level_selection_script::SetLevelIndex)
        .method("LoadScene", &level_selection_script::LoadScene)
        .method("LoadingScene", &level_selection_script::LoadingScene)
        .method("Back_LoadScene", &level_selection_script::Back_LoadScene)
        .method("LoadingSceneback", &level_selection_script::LoadingSceneback)
        .method("UNLOCK_BUTTON", &level_selection_script::UNLOCK_BUTTON)
        .method("unlock_all_levels", &level_selection_script::unlock_all_levels)
        .method("Analytic", &level_selection_script::Analytic);
}
