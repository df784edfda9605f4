#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <string>

// The main menu: play, the sound switch, rating, more games, the privacy page and quitting.
class main_menu : public platform::Component {
public:
    platform::Ref<platform::GameObject> loading;
    platform::Ref<platform::GameObject> off_button; // shown while sound is on
    platform::Ref<platform::GameObject> on_button;  // shown while sound is off
    platform::Ref<platform::GameObject> buttonclick_sound;
    platform::Ref<platform::GameObject> background_sound;
    std::string Scene_name; // the scene Play loads
    // The privacy-policy pages of the two distribution modes.
    std::string privacy_policy_amazon;
    std::string privacy_policy_google_play;

    void Start() override;

    void sound();
    void sound_off();
    void sound_on();
    void Play();
    void Loading();
    void Ads();
    void rate_us();
    void more_games();
    void privacy_policy();
    void exit();
    void Analytic(const std::string& str);
};
