#pragma once

// The washing-machine task: a timed chain of briefing prompts and action-button presses that
// opens the machine, puts the clothes in, closes it, starts it and ends with the clean clothes
// after a fade. Each step after a press is scheduled by method name on scaled time; each prompt
// arms one binder of the HUD action button, whose OnButtonClick (scene data) calls the next
// step. Runs once per call of `startwasing`. Game code.

#include "interaction/ButtonRelays.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class washing_logic : public platform::Component {
public:
    // The prompts, as the player reads them.
    static constexpr const char* kOpenPrompt = "press button open the washing machine door.";
    static constexpr const char* kPutPrompt =
        "press button to put dirty cloths into washing machine.";
    static constexpr const char* kClosePrompt = "press button close the washing machine door.";
    static constexpr const char* kStartPrompt = "press button to start  washing machine .";
    static constexpr const char* kPickPrompt = "Now pick these clothes.";

    platform::Ref<platform::GameObject> cam1;
    platform::Ref<platform::GameObject> cam2;
    platform::Ref<platform::GameObject> clothes;
    platform::Ref<platform::GameObject> clean_cloths;
    platform::Ref<platform::Animator> machine; // bools "open" and "wash", trigger "btn"
    platform::Ref<AS::ButtonEventsAssign> ev, ev1, ev2, ev3;

    void startwasing();       // first after 1 s
    void first();             // open prompt
    void opendoor();          // press of ev; clothingevent after 0.8 s
    void clothingevent();     // put prompt
    void putclothes();        // press of ev1; closeingdoorevent after 1 s
    void closeingdoorevent(); // close prompt
    void closedoor();         // press of ev2; startmachinevent after 1.5 s
    void startmachinevent();  // start prompt, cam2 on
    void startmaxhine();      // press of ev3; enablewashedcloth after 1 s
    void enablewashedcloth(); // cam2 off, the fade; end after 1 s
    void end();               // clean clothes, player, pick prompt
};
