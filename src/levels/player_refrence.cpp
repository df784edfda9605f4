/*
 * Runs the briefing box and the carried props of the level, and forwards scene events to that hub.
 * Awake registers the hub in the static instance, and the Assign_player_refrences methods look it
 * up there on each call. Messages go through setShowing, which keeps the flag and the animator in
 * step. The prop methods switch objects first and then hand their targets to carry.
 */
#include "levels/player_refrence.h"

#include "interaction/LookAtIKHandler.h"
#include "levels/SceneObjects.h"

void player_refrence::Awake() {
    // The first hub created keeps the slot; a later one does not replace it while the first
    // exists.
    if (!instance) instance = this;
}

void player_refrence::Start() {
    if (platform::CanvasGroup* group = canvas.get()) group->setAlpha(1);
}

void player_refrence::setplayerposition(platform::Transform* pos) {
    platform::GameObject* go = player.get();
    if (!go || !pos) return;
    go->transform().setPositionAndRotation(pos->position(), pos->rotation());
}

void player_refrence::setShowing(bool show) {
    showing = show;
    if (platform::Animator* a = briefe.get()) a->SetBool("show", showing);
}

void player_refrence::Show_msg(const std::string& msg) {
    if (platform::Text* text = briefe_txt.get()) text->setText(msg);
    setShowing(true);
    // Cancel before scheduling, or the new hide would be dropped too. With a second message 3
    // seconds after the first, the box closes at 7 seconds, not at 4.
    CancelInvoke("endmsg");
    Invoke("endmsg", kMessageSeconds);
}

void player_refrence::endmsg() {
    setShowing(false);
}

void player_refrence::briefebutton_click() {
    // No name is given, so this is not limited to endmsg, the one call this class schedules.
    CancelInvoke();
    setShowing(false);
}

void player_refrence::carry(bool check, const platform::Ref<platform::Transform>& left,
                            const platform::Ref<platform::Transform>& right) {
    platform::GameObject* go = player.get();
    IKControl* ik = go ? go->getComponent<IKControl>() : nullptr;
    // With no player or no IKControl the hands stay as they are, although the caller has already
    // switched the props.
    if (!ik) return;
    // All props share this one pair of hands and the last call wins. Switch the old prop off
    // before the new one on: Enablebags(true) followed by Enableplates(false) shows the bags but
    // releases the hands.
    ik->ikActiveleft = check;
    ik->ikActiveright = check;
    ik->lefttHandObj = left;
    ik->rightHandObj = right;
}

void player_refrence::Enableplates(bool check) {
    levels::setActive(plate1, check);
    levels::setActive(plate2, check);
    carry(check, P1, P2);
}

void player_refrence::Enablebags(bool check) {
    levels::setActive(bag1, check);
    levels::setActive(bag2, check);
    carry(check, p_left_ik, p_right_ik);
}

void player_refrence::Enablebasket(bool check) {
    levels::setActive(basket, check);
    carry(check, b_left, b_right);
}

void player_refrence::Enablewashed_clothes(bool check) {
    levels::setActive(washed_cloth, check);
    carry(check, w_left, w_right);
}

void player_refrence::EnableActionbutton(bool check) {
    levels::setActive(action_button, check);
}

void player_refrence::Enables_controles(bool check) {
    levels::setActive(controles, check);
}

void player_refrence::Enables_player(bool check) {
    levels::setActive(player, check);
}

namespace {

// The hub is fetched anew each time, so a forwarder keeps working when another hub has taken the
// slot.
template <class Fn> void withHub(Fn&& fn) {
    if (player_refrence* hub = player_refrence::_instance()) fn(*hub);
}

} // namespace

void Assign_player_refrences::Setplayerposition(platform::Transform* pos) {
    withHub([&](player_refrence& h) { h.setplayerposition(pos); });
}
void Assign_player_refrences::show_briefe_msg(const std::string& msg) {
    withHub([&](player_refrence& h) { h.Show_msg(msg); });
}
void Assign_player_refrences::enableplates(bool check) {
    withHub([&](player_refrence& h) { h.Enableplates(check); });
}
void Assign_player_refrences::EnableActionbutton(bool check) {
    withHub([&](player_refrence& h) { h.EnableActionbutton(check); });
}
void Assign_player_refrences::Enablebags(bool check) {
    withHub([&](player_refrence& h) { h.Enablebags(check); });
}
void Assign_player_refrences::Enablecontroles(bool check) {
    withHub([&](player_refrence& h) { h.Enables_controles(check); });
}
void Assign_player_refrences::Enablebasket(bool check) {
    withHub([&](player_refrence& h) { h.Enablebasket(check); });
}
void Assign_player_refrences::Enableplayer(bool check) {
    withHub([&](player_refrence& h) { h.Enables_player(check); });
}
void Assign_player_refrences::Enablewased_cloths(bool check) {
    withHub([&](player_refrence& h) { h.Enablewashed_clothes(check); });
}
