/*
 * Runs the washing task as a relay between timers and button presses. A prompt step arms the
 * action button and shows its text; the press step it leads to moves the machine and schedules the
 * next step by name, so a renamed method needs its Invoke string changed too. No field records the
 * current step: the order rests on which binder is armed. The waits add up to 1 + 0.8 + 1 + 1.5 +
 * 1 + 1 = 6.3 s, plus the time the player takes to press.
 */
#include "levels/washing_logic.h"

#include "core/Fading.h"
#include "levels/SceneObjects.h"
#include "levels/player_refrence.h"

namespace {

// The pauses between a press and the next prompt, in seconds of scaled time: each lets the
// machine's animation finish before the player is asked for the next press.
constexpr float kBeforeFirstPrompt = 1;
constexpr float kDoorOpening = 0.8f;
constexpr float kClothesGoingIn = 1;
constexpr float kDoorClosing = 1.5f;
constexpr float kMachineStarting = 1;
constexpr float kFadeBeforeEnd = 1;

// Arms the button before the text appears. Without a binder the text still shows, but the button
// gets no new action.
void prompt(const platform::Ref<AS::ButtonEventsAssign>& binder, const char* msg) {
    if (AS::ButtonEventsAssign* b = binder.get()) b->AssignEvents();
    if (player_refrence* hub = player_refrence::_instance()) hub->Show_msg(msg);
}

} // namespace

void washing_logic::startwasing() {
    Invoke("first", kBeforeFirstPrompt);
}

void washing_logic::first() {
    prompt(ev, kOpenPrompt);
}

void washing_logic::opendoor() {
    if (platform::Animator* a = machine.get()) a->SetBool("open", true);
    Invoke("clothingevent", kDoorOpening);
}

void washing_logic::clothingevent() {
    prompt(ev1, kPutPrompt);
}

void washing_logic::putclothes() {
    levels::setActive(clothes, true);
    if (platform::Animator* a = machine.get()) a->SetBool("wash", true);
    Invoke("closeingdoorevent", kClothesGoingIn);
}

void washing_logic::closeingdoorevent() {
    prompt(ev2, kClosePrompt);
}

void washing_logic::closedoor() {
    if (platform::Animator* a = machine.get()) a->SetBool("open", false);
    Invoke("startmachinevent", kDoorClosing);
}

// The cameras change before the prompt, so the player reads it in the cam2 view.
void washing_logic::startmachinevent() {
    levels::setActive(cam1, false);
    levels::setActive(cam2, true);
    prompt(ev3, kStartPrompt);
}

void washing_logic::startmaxhine() {
    if (platform::Animator* a = machine.get()) a->SetTrigger("btn");
    Invoke("enablewashedcloth", kMachineStarting);
}

void washing_logic::enablewashedcloth() {
    levels::setActive(cam2, false);
    if (AS::Fading* fader = AS::Fading::Instance()) fader->DoFadingDo();
    Invoke("end", kFadeBeforeEnd);
}

// Runs one second after the fade was asked for, or after the same wait when there is no fader.
void washing_logic::end() {
    levels::setActive(clean_cloths, true);
    if (player_refrence* hub = player_refrence::_instance()) {
        levels::setActive(hub->player, true);
        hub->Show_msg(kPickPrompt);
    }
}
