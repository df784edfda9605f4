#pragma once

// The level hub: the briefing box and the props the player character carries in its hands.
// One per level scene; everything else reaches it through `_instance()`. Game code.

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

#include <string>

class player_refrence : public platform::Component {
public:
    // How long a briefing message stays up, in seconds of scaled time.
    static constexpr float kMessageSeconds = 4;

    // The hub registered on creation; never searched for, so empty until one is created (and
    // empty again once it is destroyed).
    static inline platform::Ref<player_refrence> instance;
    static player_refrence* _instance() { return instance.get(); }

    platform::Ref<platform::GameObject> player;
    platform::Ref<platform::GameObject> plate1, plate2;
    platform::Ref<platform::GameObject> action_button;
    platform::Ref<platform::GameObject> bag1, bag2;
    platform::Ref<platform::GameObject> controles;
    platform::Ref<platform::GameObject> basket;
    platform::Ref<platform::GameObject> washed_cloth;
    platform::Ref<platform::Animator> briefe; // bool parameter "show"
    platform::Ref<platform::Text> briefe_txt;
    bool showing = false; // the last value given to "show"
    platform::Ref<platform::Transform> p_left_ik, p_right_ik;
    platform::Ref<platform::Transform> b_left, b_right;
    platform::Ref<platform::Transform> w_left, w_right;
    platform::Ref<platform::Transform> P1, P2;
    platform::Ref<platform::CanvasGroup> canvas;

    void Awake() override;
    void Start() override;

    void setplayerposition(platform::Transform* pos);
    // Shows the box with `msg` and hides it kMessageSeconds later; a message shown while another
    // is up replaces it and gets the full time (the earlier message's hide is cancelled).
    void Show_msg(const std::string& msg);
    void endmsg();             // hides the box
    void briefebutton_click(); // the close button: hides the box, cancels the pending hide
    // Each shows or hides its props and gives (or takes) the player's hands to them; the hand
    // targets are assigned either way.
    void Enableplates(bool check);
    void Enablebags(bool check);
    void Enablebasket(bool check);
    void Enablewashed_clothes(bool check);
    void EnableActionbutton(bool check);
    void Enables_controles(bool check);
    void Enables_player(bool check);

private:
    void setShowing(bool show);
    void carry(bool check, const platform::Ref<platform::Transform>& left,
               const platform::Ref<platform::Transform>& right);
};

// Lets a scene event on any object reach the level hub (calls are skipped while there is none).
class Assign_player_refrences : public platform::Component {
public:
    void Setplayerposition(platform::Transform* pos);
    void show_briefe_msg(const std::string& msg);
    void enableplates(bool check);
    void EnableActionbutton(bool check);
    void Enablebags(bool check);
    void Enablecontroles(bool check);
    void Enablebasket(bool check);
    void Enableplayer(bool check);
    void Enablewased_cloths(bool check);
};
