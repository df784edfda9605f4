#pragma once

// The scene's conversation: the dialogue box (speaker, line typed one UTF-16 code unit per
// frame, open and close tweens "IsOpen" and "IsClose"), the conversation's focus camera at
// priority 20, and the player's controls taken while it lasts. Game code.

#include "core/Instance.h"
#include "core/UIManager.h"
#include "narrative/Dialogue.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

#include <deque>
#include <string>
#include <vector>

namespace AS {

class DialogueManager : public platform::Component, public LookedUpInstance<DialogueManager> {
public:
    bool InitFromGameManager = true;
    platform::Ref<platform::Text> nameText;
    platform::Ref<platform::Text> dialogueText;
    platform::Ref<platform::TweenAnimation> DialogueBox;
    std::deque<Dialogue> AllDialogues;
    bool isDialoging = false;
    platform::Ref<platform::VirtualCameraBase> Focus;
    platform::Ref<UIManager> UI;
    float filedOfView = 22;
    bool defaultState = true;
    platform::Ref<HumanoidBehavior> m_Character;
    Dialogues currentDialogue; // a copy: the trigger it came from may go away meanwhile
    platform::CameraBlendDefinition BlendModeStart;
    platform::CameraBlendDefinition BlendModeEnd;

    void Awake() override;
    void Start() override;
    void Init();
    // Refused (logged "There is No Focus For Dialogue") without a focus camera. A conversation
    // started while another is on screen takes over, and the earlier focus camera goes off.
    void StartDialogue(const Dialogues& dialogues);
    // The next line, or the end when none is left. Does nothing while no conversation is on
    // screen, so a late press of the box's continue control cannot end one twice.
    void DisplayNextSentence();
    platform::Task TypeSentence(std::string sentence);
    void EndDialogue();
    void Dialoging(bool IsDialoging);
};

// A line cut into what each UTF-16 code unit adds to the shown text (UTF-8): one entry per unit,
// the whole character at the first unit of a surrogate pair and nothing at the second; a byte
// that is not UTF-8 counts as one unit shown as U+FFFD.
std::vector<std::string> typingSteps(const std::string& sentence);

void registerNarrativeTypes();

} // namespace AS
