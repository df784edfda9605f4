/*
 * Binds eight component types, with the fields and methods that scene data may address, to string
 * names. Each block chains its entries onto the result of registerType and pairs a string with a
 * member pointer, so running it describes the scripts without creating or calling them. The
 * strings repeat the members' spelling exactly, odd or not. No Awake, Start or Update appears
 * among them.
 */
#include "levels/LevelTypes.h"

#include "levels/LevelUtilities.h"
#include "levels/player_refrence.h"
#include "levels/switchlights.h"
#include "levels/tune_your_chaneel.h"
#include "levels/washing_logic.h"
#include "platform/core/TypeBuilder.h"

// A string and its member pointer are independent. Renaming a C++ member makes the compiler reject
// the old pointer but says nothing about the string, and a changed string no longer matches scene
// data written with the old one.
void registerLevelTypes() {
    using platform::Component;
    using platform::registerType;

    // The hub's setShowing and carry are private and have no entry; they are reached through the
    // public methods. Writing the field "showing" does not move the briefing box by itself,
    // because only setShowing passes the value on to the animator. "endmsg" is also the string the
    // hub gives to Invoke and CancelInvoke, so the spellings have to stay in step. "instance" is
    // static, shared by the whole class, and therefore goes through staticField.
    registerType<player_refrence, Component>("player_refrence")
        .field("player", &player_refrence::player)
        .field("plate1", &player_refrence::plate1)
        .field("plate2", &player_refrence::plate2)
        .field("action_button", &player_refrence::action_button)
        .field("bag1", &player_refrence::bag1)
        .field("bag2", &player_refrence::bag2)
        .field("controles", &player_refrence::controles)
        .field("basket", &player_refrence::basket)
        .field("washed_cloth", &player_refrence::washed_cloth)
        .field("briefe", &player_refrence::briefe)
        .field("briefe_txt", &player_refrence::briefe_txt)
        .field("showing", &player_refrence::showing)
        .field("p_left_ik", &player_refrence::p_left_ik)
        .field("p_right_ik", &player_refrence::p_right_ik)
        .field("b_left", &player_refrence::b_left)
        .field("b_right", &player_refrence::b_right)
        .field("w_left", &player_refrence::w_left)
        .field("w_right", &player_refrence::w_right)
        .field("P1", &player_refrence::P1)
        .field("P2", &player_refrence::P2)
        .field("canvas", &player_refrence::canvas)
        .method("setplayerposition", &player_refrence::setplayerposition)
        .method("Show_msg", &player_refrence::Show_msg)
        .method("endmsg", &player_refrence::endmsg)
        .method("briefebutton_click", &player_refrence::briefebutton_click)
        .method("Enableplates", &player_refrence::Enableplates)
        .method("Enablebags", &player_refrence::Enablebags)
        .method("Enablebasket", &player_refrence::Enablebasket)
        .method("Enablewashed_clothes", &player_refrence::Enablewashed_clothes)
        .method("EnableActionbutton", &player_refrence::EnableActionbutton)
        .method("Enables_controles", &player_refrence::Enables_controles)
        .method("Enables_player", &player_refrence::Enables_player)
        .staticField("instance", &player_refrence::instance);

    // No fields, since the forwarder stores nothing and looks the hub up on every call. Several
    // names differ from the hub method they lead to: "show_briefe_msg" calls Show_msg,
    // "Enablecontroles" calls Enables_controles and "Enablewased_cloths" calls
    // Enablewashed_clothes. An entry copied from the hub's block would therefore not fit here.
    registerType<Assign_player_refrences, Component>("Assign_player_refrences")
        .method("Setplayerposition", &Assign_player_refrences::Setplayerposition)
        .method("show_briefe_msg", &Assign_player_refrences::show_briefe_msg)
        .method("enableplates", &Assign_player_refrences::enableplates)
        .method("EnableActionbutton", &Assign_player_refrences::EnableActionbutton)
        .method("Enablebags", &Assign_player_refrences::Enablebags)
        .method("Enablecontroles", &Assign_player_refrences::Enablecontroles)
        .method("Enablebasket", &Assign_player_refrences::Enablebasket)
        .method("Enableplayer", &Assign_player_refrences::Enableplayer)
        .method("Enablewased_cloths", &Assign_player_refrences::Enablewased_cloths);

    // Names such as "startwasing", "closeingdoorevent" and "startmaxhine" are spelled as the
    // members are; correcting one means changing the member, the string and the scene data
    // together.
    registerType<washing_logic, Component>("washing_logic")
        .field("cam1", &washing_logic::cam1)
        .field("cam2", &washing_logic::cam2)
        .field("clothes", &washing_logic::clothes)
        .field("clean_cloths", &washing_logic::clean_cloths)
        .field("machine", &washing_logic::machine)
        .field("ev", &washing_logic::ev)
        .field("ev1", &washing_logic::ev1)
        .field("ev2", &washing_logic::ev2)
        .field("ev3", &washing_logic::ev3)
        .method("startwasing", &washing_logic::startwasing)
        .method("first", &washing_logic::first)
        .method("opendoor", &washing_logic::opendoor)
        .method("clothingevent", &washing_logic::clothingevent)
        .method("putclothes", &washing_logic::putclothes)
        .method("closeingdoorevent", &washing_logic::closeingdoorevent)
        .method("closedoor", &washing_logic::closedoor)
        .method("startmachinevent", &washing_logic::startmachinevent)
        .method("startmaxhine", &washing_logic::startmaxhine)
        .method("enablewashedcloth", &washing_logic::enablewashedcloth)
        .method("end", &washing_logic::end);

    // Whatever "lightmaps1" and "lightmaps2" hold before Start is replaced there by records built
    // from the four texture fields, so the textures are the values to set. After changing a
    // texture later, call "storelightdata" again to carry it into the lists.
    registerType<switchlights, Component>("switchlights")
        .field("check", &switchlights::check)
        .field("f1", &switchlights::f1)
        .field("ff1", &switchlights::ff1)
        .field("f2", &switchlights::f2)
        .field("ff2", &switchlights::ff2)
        .field("lightmaps1", &switchlights::lightmaps1)
        .field("lightmaps2", &switchlights::lightmaps2)
        .field("sk", &switchlights::sk)
        .field("sk1", &switchlights::sk1)
        .method("storelightdata", &switchlights::storelightdata)
        .method("onclick", &switchlights::onclick);

    // "index" selects the next clip and "num" is the number on the label; they are separate fields
    // and can start apart. "play" is also the string selectvedio passes to Invoke for the delayed
    // start.
    registerType<tune_your_chaneel, Component>("tune_your_chaneel")
        .field("videoplayer", &tune_your_chaneel::videoplayer)
        .field("clips", &tune_your_chaneel::clips)
        .field("index", &tune_your_chaneel::index)
        .field("button", &tune_your_chaneel::button)
        .field("text", &tune_your_chaneel::text)
        .field("cam", &tune_your_chaneel::cam)
        .field("TXT", &tune_your_chaneel::TXT)
        .field("timeline", &tune_your_chaneel::timeline)
        .field("channel_text", &tune_your_chaneel::channel_text)
        .field("num", &tune_your_chaneel::num)
        .method("selectvedio", &tune_your_chaneel::selectvedio)
        .method("play", &tune_your_chaneel::play);

    // Fields only: the spinning happens in Update, and a wheel reference left empty is skipped.
    registerType<rotate_tyre, Component>("rotate_tyre")
        .field("t1", &rotate_tyre::t1)
        .field("t2", &rotate_tyre::t2)
        .field("t3", &rotate_tyre::t3)
        .field("t4", &rotate_tyre::t4)
        .field("speed", &rotate_tyre::speed);

    // The type has neither fields nor methods to list, but scene data still needs its name.
    registerType<disable_em, Component>("disable_em");

    // Both methods end by destroying the component, so one component serves for a single call of
    // either.
    registerType<GenerateColliders, Component>("GenerateColliders")
        .method("GanerateColliders", &GenerateColliders::GanerateColliders)
        .method("RemoveColliders", &GenerateColliders::RemoveColliders);
}
