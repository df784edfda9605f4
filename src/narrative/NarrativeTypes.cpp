/*
 * Publishes the dialogue and cutscene components to the type registry under fixed names. Settings
 * are registered as fields through member pointers, while state that the code manages itself is
 * registered as properties with only a getter. Methods are listed so that they can be reached by
 * name. The strings are separate from the C++ identifiers, so renaming a member leaves its
 * registered name alone, and changing a string breaks whatever refers to it.
 */
#include "narrative/Cutscene.h"
#include "narrative/CutsceneTracks.h"
#include "narrative/DialogueManager.h"
#include "platform/core/TypeBuilder.h"

namespace AS {

void registerNarrativeTypes() {
    using platform::Component;
    using platform::registerType;
    // The whole conversation is one field here; its inner layout comes from the reflect functions
    // next to Dialogue and Dialogues.
    registerType<DialogueTrigger, Component>("AS.DialogueTrigger")
        .field("isPlayer", &DialogueTrigger::isPlayer)
        .field("dialogues", &DialogueTrigger::dialogues)
        .method("TriggerDialogue", &DialogueTrigger::TriggerDialogue);
    // The two blend fields can be set from outside, but StartDialogue overwrites them with the
    // conversation's own. isDialoging has only a getter, because changing it alone would leave the
    // camera, HUD and box behind; Dialoging moves them together. linesLeft is computed from the
    // queue and leaves out the line on screen: just after a three-line conversation starts it
    // normally reads 2.
    registerType<DialogueManager, Component>("AS.DialogueManager")
        .field("InitFromGameManager", &DialogueManager::InitFromGameManager)
        .field("nameText", &DialogueManager::nameText)
        .field("dialogueText", &DialogueManager::dialogueText)
        .field("DialogueBox", &DialogueManager::DialogueBox)
        .field("BlendModeStart", &DialogueManager::BlendModeStart)
        .field("BlendModeEnd", &DialogueManager::BlendModeEnd)
        .property("isDialoging", [](const DialogueManager& m) { return m.isDialoging; })
        .property("Focus", [](const DialogueManager& m) { return m.Focus; })
        .property("UI", [](const DialogueManager& m) { return m.UI; })
        .property("filedOfView", [](const DialogueManager& m) { return m.filedOfView; })
        .property("defaultState", [](const DialogueManager& m) { return m.defaultState; })
        .property("m_Character", [](const DialogueManager& m) { return m.m_Character; })
        .property("linesLeft",
                  [](const DialogueManager& m) { return static_cast<int>(m.AllDialogues.size()); })
        .staticField("_Instance", &DialogueManager::_Instance)
        .method("Init", &DialogueManager::Init)
        .method("StartDialogue", &DialogueManager::StartDialogue)
        .method("DisplayNextSentence", &DialogueManager::DisplayNextSentence)
        .method("EndDialogue", &DialogueManager::EndDialogue)
        .method("Dialoging", &DialogueManager::Dialoging);

    // IsTimelinePlaying and isTimeLine are easy to confuse: the first reads the flag, the second
    // performs the whole switch. playableDirector is read-only here because PlayFromTimelines sets
    // it along with the skip listener.
    registerType<TimelineManager, Component>("AS.TimelineManager")
        .field("InitFromGameManager", &TimelineManager::InitFromGameManager)
        .field("SkipButton", &TimelineManager::SkipButton)
        .property("playableDirector", [](const TimelineManager& m) { return m.playableDirector; })
        .property("IsTimelinePlaying", [](const TimelineManager& m) { return m.IsTimelinePlaying; })
        .property("Player", [](const TimelineManager& m) { return m.Player; })
        .property("LIK", [](const TimelineManager& m) { return m.LIK; })
        .staticField("_Instance", &TimelineManager::_Instance)
        .method("Init", &TimelineManager::Init)
        .method("PlayFromTimelines", &TimelineManager::PlayFromTimelines)
        .method("isTimeLine", &TimelineManager::isTimeLine)
        .method("SkipButtonHandler", &TimelineManager::SkipButtonHandler)
        .method("SkipCutscene", &TimelineManager::SkipCutscene);
    registerType<TimelineController, Component>("AS.TimelineController")
        .field("SetPlayer", &TimelineController::SetPlayer)
        .field("playableDirector", &TimelineController::playableDirector)
        .method("Play", &TimelineController::Play)
        .method("PlayerSet", &TimelineController::PlayerSet);
    // No methods are registered, since enabling and disabling the component is what drives it.
    registerType<TimelineEvents, Component>("AS.TimelineEvents")
        .field("SkipAble", &TimelineEvents::SkipAble)
        .field("Cameras", &TimelineEvents::Cameras)
        .field("OtherCharacters", &TimelineEvents::OtherCharacters)
        .field("OnTimelineStart", &TimelineEvents::OnTimelineStart)
        .field("OnTimelineEnd", &TimelineEvents::OnTimelineEnd);
    // The name has no "AS." prefix, matching the class, which is declared outside the namespace.
    // The saved controller and the isInit flag have only getters, as IsTimeLine depends on Init
    // setting them together.
    registerType<TimelineHandler, Component>("TimelineHandler")
        .field("m_Character", &TimelineHandler::m_Character)
        .property("AnimatorController",
                  [](const TimelineHandler& h) { return h.AnimatorController; })
        .property("m_Animator", [](const TimelineHandler& h) { return h.m_Animator; })
        .property("m_Grounder", [](const TimelineHandler& h) { return h.m_Grounder; })
        .property("isInit", [](const TimelineHandler& h) { return h.isInit; })
        .method("Init", &TimelineHandler::Init)
        .method("IsTimeLine", &TimelineHandler::IsTimeLine);
    // Registering the track here lets one call cover both the components and the timeline track.
    registerCutsceneTracks();
}

} // namespace AS
