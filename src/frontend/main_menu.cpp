#include "frontend/main_menu.h"

#include "core/GameConstants.h"
#include "core/ServiceCalls.h"
#include "frontend/MenuHelpers.h"
#include "platform/core/Engine.h"
#include "platform/net/OpenUrl.h"

using platform::engine;

void main_menu::Start() {
    sound();
    Analytic("MainMenu");
}

void main_menu::sound() {
    const bool on = !frontend::soundIsOff();
    frontend::setActive(off_button, on);
    frontend::setActive(on_button, !on);
    frontend::setActive(buttonclick_sound, on);
    frontend::setActive(background_sound, on);
}

void main_menu::sound_off() {
    engine().settings().setInt(game::kSoundKey, game::kSoundOff);
    sound();
}

void main_menu::sound_on() {
    engine().settings().setInt(game::kSoundKey, game::kSoundOn);
    sound();
}

void main_menu::Play() {
    Ads();
    frontend::setActive(loading, true);
    Invoke("Loading", 2);
}

void main_menu::Loading() {
    frontend::loadSceneReplacing(Scene_name);
}

void main_menu::Ads() {
    AS::guardServiceCall([] {
        if (const auto& show = AS::serviceHooks().showInterstitial) show();
    });
}

void main_menu::rate_us() {
    if (const auto& rate = AS::serviceHooks().showRating) rate();
}

void main_menu::more_games() {
    if (const auto& more = AS::serviceHooks().moreGames) more();
}

void main_menu::privacy_policy() {
    const bool amazon = engine().settings().getInt(game::kAmazonAdsKey) != 0;
    platform::openUrl(amazon ? privacy_policy_amazon : privacy_policy_google_play);
}

void main_menu::exit() {
    engine().quit();
}

void main_menu::Analytic(const std::string& str) {
    frontend::reportScreen(str);
}
