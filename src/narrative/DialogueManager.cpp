/*
 * Runs one conversation at a time from a queue of lines. StartDialogue copies the conversation
 * into members, opens the box through Dialoging, fills the queue and shows the first line. Each
 * DisplayNextSentence takes one line off the queue, and the call that finds it empty ends the
 * conversation. Dialoging serves both opening and closing and reads Focus and filedOfView, so
 * those have to be set before it is called.
 */
#include "narrative/DialogueManager.h"

#include "camera/CameraManager.h"
#include "core/GameManager.h"
#include "options/OptionsStore.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace AS {
namespace {

constexpr int kFocusPriority = 20; // above the orbit camera (10) and focus shots (11)

void setBrainBlend(const platform::CameraBlendDefinition& blend) {
    if (CameraManager* cm = CameraManager::Instance()) cm->BlendModeChange(blend);
}

} // namespace

void DialogueManager::Awake() {
    claimInstance(*this);
    RegisterForInit(*this);
}

void DialogueManager::Start() {
    InitIfNotFromGameManager(*this);
}

void DialogueManager::Init() {
    AllDialogues.clear();
    UI = UIManager::Instance();
    if (platform::TweenAnimation* box = DialogueBox.get())
        platform::restartTweensById(box->gameObject(), "IsClose");
}

void DialogueManager::StartDialogue(const Dialogues& dialogues) {
    if (!dialogues.Focus) {
        platform::logError("There is No Focus For Dialogue");
        return;
    }
    const Dialogues incoming = dialogues; // the argument may be the conversation on screen
    // A new conversation on the same camera skips this, so the camera is not switched off and on
    // again.
    if (isDialoging && Focus && Focus != incoming.Focus)
        if (platform::VirtualCameraBase* earlier = Focus.get()) {
            earlier->m_Priority = 0;
            earlier->gameObject().SetActive(false);
        }
    BlendModeStart = incoming.BlendModeStart;
    BlendModeEnd = incoming.BlendModeEnd;
    m_Character = incoming.Human;
    currentDialogue = incoming;
    Focus = incoming.Focus;
    filedOfView = incoming.FiledOfview;
    defaultState = incoming.AtEndDefaultState;
    Dialoging(true);
    if (platform::Text* name = nameText.get())
        name->setText(m_Character ? m_Character->CharacterName : std::string());
    AllDialogues.assign(incoming.dialogue.begin(), incoming.dialogue.end());
    setBrainBlend(BlendModeStart);
    DisplayNextSentence();
}

void DialogueManager::DisplayNextSentence() {
    if (!isDialoging) return;
    // StartDialogue already shows the first line, so with three lines the third press of Continue
    // lands here. A conversation without lines ends as soon as it starts.
    if (AllDialogues.empty()) {
        if (defaultState)
            if (HumanoidBehavior* speaker = m_Character.get()) speaker->SetDefaultState();
        EndDialogue();
        return;
    }
    // Otherwise the previous line's typing would go on adding characters to the new text.
    StopAllCoroutines();
    // The line is copied and removed before its action and event run, since either may start
    // another conversation and replace the queue.
    const Dialogue line = AllDialogues.front();
    AllDialogues.pop_front();
    StartCoroutine(TypeSentence(line.sentences));
    if (ActionTrigger* action = line.Actions.get()) action->SetAction();
    line.TriggerEvents.Invoke();
}

// The sentence is taken by value so that it lives in the coroutine: the caller's line is gone
// before the typing ends.
platform::Task DialogueManager::TypeSentence(std::string sentence) {
    // The player may ask for whole lines; the conversation advances on the Continue button either
    // way, so no scripted timing depends on the typing.
    if (platform::engine().service<options::OptionsStore>().current().instantDialogue) {
        if (platform::Text* text = dialogueText.get()) text->setText(sentence);
        co_return;
    }
    if (platform::Text* text = dialogueText.get()) text->setText("");
    for (const std::string& step : typingSteps(sentence)) {
        // The text is fetched anew for each step, because it may disappear between frames.
        if (platform::Text* text = dialogueText.get()) text->text += step;
        co_await platform::NextFrame{};
    }
}

void DialogueManager::EndDialogue() {
    setBrainBlend(BlendModeEnd);
    Dialoging(false);
    // The event is copied because a listener may start the next conversation, which overwrites
    // currentDialogue during the call. It fires after Dialoging(false), so that new conversation
    // is not closed again.
    const platform::SceneEvent end = currentDialogue.DialogueEndEvent;
    end.Invoke();
}

void DialogueManager::Dialoging(bool IsDialoging) {
    isDialoging = IsDialoging;
    if (platform::VirtualCameraBase* focus = Focus.get()) {
        focus->m_Lens.FieldOfView = filedOfView;
        focus->gameObject().SetActive(IsDialoging);
        focus->m_Priority = IsDialoging ? kFocusPriority : 0;
    }
    // Falls back to the current instance when Init found no UIManager to keep.
    if (UIManager* ui = UI ? UI.get() : UIManager::Instance()) ui->Focus(IsDialoging);
    if (platform::TweenAnimation* box = DialogueBox.get()) {
        // Finishing any running tween first lets the new one start from a settled box.
        platform::completeTweens(box->gameObject());
        platform::restartTweensById(box->gameObject(), isDialoging ? "IsOpen" : "IsClose");
    }
}

// For example, "a" followed by a four-byte emoji gives three steps, "a", the emoji and an empty
// one, and so takes three frames to type.
std::vector<std::string> typingSteps(const std::string& s) {
    std::vector<std::string> steps;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xE2 shifted right by 4 is 0xE, so three
        // bytes. A continuation byte such as 0x80 matches no case and gives 0.
        const std::size_t len = b < 0x80           ? 1
                                : (b >> 5) == 0x6  ? 2
                                : (b >> 4) == 0xE  ? 3
                                : (b >> 3) == 0x1E ? 4
                                                   : 0;
        // The size check comes first, so a character cut off at the end of the string is never
        // read past it.
        bool valid = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; valid && k < len; ++k)
            valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            steps.emplace_back("\xEF\xBF\xBD");
            // Only one byte is skipped, so the text after a bad byte survives: 0xE2 followed by
            // "A" gives U+FFFD and then "A".
            ++i;
            continue;
        }
        steps.push_back(s.substr(i, len));
        if (len == 4) steps.emplace_back(); // the second unit of a surrogate pair
        i += len;
    }
    return steps;
}

} // namespace AS
