/*
 * Runs conversations in a small scene built from JSON and checks the text, camera, controls and
 * events frame by frame. The trigger starts a conversation and each DisplayNextSentence call moves
 * it on by a line, or ends it after the last one. Typing advances with the frames, so most tests
 * alternate calls with frame steps. The end event writes to a trace that the tests compare, which
 * shows order as well as occurrence. A last test checks how a line is split into typing steps,
 * without a scene.
 */
#include "core/UIManager.h"
#include "interaction/SceneFixture.h"
#include "narrative/DialogueManager.h"
#include "options/OptionsStore.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>

using namespace platform;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The game rig with a camera brain and its manager, the dialogue box and manager, Mom with a
// default action, and two conversations with their own focus cameras.
const std::string kDialogueScene = std::string(qmtest::kGameRig) + R"(,
  { "id": "brain", "name": "Main Camera", "components": [ { "type": "Camera" }, { "type": "CameraBrain" } ] },
  { "id": "orbit", "name": "Orbit", "components": [ { "type": "VirtualCamera", "m_Priority": 10 } ] },
  { "id": "cm", "name": "CameraManager", "components": [ { "type": "AS.CameraManager", "CameraBrain": { "ref": "brain" } } ] },
  { "id": "box", "name": "Box", "components": [ { "type": "CanvasGroup" },
      { "type": "TweenAnimation", "id": "IsOpen", "fromAlpha": 0, "toAlpha": 1, "duration": 0.2 },
      { "type": "TweenAnimation", "id": "IsClose", "fromCurrent": true, "toAlpha": 0, "duration": 0.2 } ],
    "children": [ { "id": "name", "name": "Name", "components": [ { "type": "Text" } ] },
                  { "id": "text", "name": "Text", "components": [ { "type": "Text" } ] } ] },
  { "id": "dm", "name": "DialogueManager", "components": [ { "type": "AS.DialogueManager",
      "nameText": { "ref": "name" }, "dialogueText": { "ref": "text" }, "DialogueBox": { "ref": "box" } } ] },
  { "id": "mom", "name": "Mom", "components": [
      { "type": "Animator", "runtimeAnimatorController": { "asset": "animators/Mom.animator.json" } },
      { "type": "AS.HumanoidBehavior", "CharacterName": "Mom", "DefaultAction": { "ref": "stir" } } ] },
  { "id": "stir", "name": "Stir", "components": [ { "type": "AS.ActionTrigger", "ActionToPerform": "Stir", "Behavior": { "ref": "mom" } } ] },
  { "id": "wave", "name": "Wave", "components": [ { "type": "AS.ActionTrigger", "ActionToPerform": "Wave", "Behavior": { "ref": "mom" } } ] },
  { "id": "focus-a", "name": "FocusA", "components": [ { "type": "VirtualCamera", "m_Priority": 0 } ] },
  { "id": "focus-b", "name": "FocusB", "components": [ { "type": "VirtualCamera", "m_Priority": 0 } ] },
  { "id": "talk", "name": "Talk", "components": [ { "type": "AS.DialogueTrigger", "dialogues": {
      "Human": { "ref": "mom" }, "Focus": { "ref": "focus-a" }, "FiledOfview": 30,
      "BlendModeStart": { "m_Style": "Linear", "m_Time": 1 }, "BlendModeEnd": { "m_Style": "Cut", "m_Time": 0 },
      "dialogue": [ { "sentences": "Hello", "Actions": { "ref": "wave" } }, { "sentences": "Bye" } ] } } ] },
  { "id": "self-talk", "name": "SelfTalk", "components": [ { "type": "AS.DialogueTrigger", "isPlayer": true,
      "dialogues": { "Focus": { "ref": "focus-b" }, "dialogue": [ { "sentences": "Hmm." } ] } } ] })";

class DialogueTest : public qmtest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        load(kDialogueScene);
        dm = get<AS::DialogueManager>("DialogueManager");
        talk = get<AS::DialogueTrigger>("Talk");
        text = get<Text>("Box/Text");
        focusA = get<VirtualCamera>("FocusA");
        brain = get<CameraBrain>("Main Camera");
        input = get<AS::ControllerInputManager>("Player");
        mom = get<AS::HumanoidBehavior>("Mom");
        // Added before any listener of a test's own, so "end" comes first in the trace and a
        // test's entries follow it.
        talk->dialogues.DialogueEndEvent.AddListener([this] { trace.push_back("end"); });
    }
    std::vector<std::string> typed(int n) {
        // The first sample is taken before any frame runs, so n samples take n - 1 frames. That is
        // how a test sees the character which TriggerDialogue itself puts up.
        std::vector<std::string> out{text->text};
        for (int i = 1; i < n; ++i) {
            frames(1);
            out.push_back(text->text);
        }
        return out;
    }
    AS::DialogueManager* dm = nullptr;
    AS::DialogueTrigger* talk = nullptr;
    Text* text = nullptr;
    VirtualCamera* focusA = nullptr;
    CameraBrain* brain = nullptr;
    AS::ControllerInputManager* input = nullptr;
    AS::HumanoidBehavior* mom = nullptr;
    std::vector<std::string> trace;
};

TEST_F(DialogueTest, FocusCamerasAreOffUntilTheirConversationStarts) {
    EXPECT_FALSE(focusA->gameObject().activeSelf());
    // The box's tweens last 0.2 s. Fifteen frames outlast them if a frame is longer than about
    // 0.0134 s, so the alpha is read at rest and can be compared exactly.
    frames(15);
    EXPECT_FLOAT_EQ(get<CanvasGroup>("Box")->alpha(), 0) << "the box starts closed";
}

TEST_F(DialogueTest, AConversationTypesOneCharacterAFrameUnderItsCamera) {
    talk->TriggerDialogue();
    EXPECT_TRUE(dm->isDialoging);
    EXPECT_EQ(get<Text>("Box/Name")->text, "Mom");
    EXPECT_TRUE(focusA->gameObject().activeSelf());
    // The camera goes from its own 0 to 20, above the orbit camera's 10. That is what lets the
    // brain choose it in the last check below.
    EXPECT_EQ(focusA->m_Priority, 20);
    EXPECT_FLOAT_EQ(focusA->m_Lens.FieldOfView, 30);
    EXPECT_EQ(brain->m_DefaultBlend.m_Style, CameraBlendStyle::Linear);
    EXPECT_FALSE(input->CanControl);
    EXPECT_EQ(mom->ActionPerforming, "Wave") << "the line's action";
    // "H" is up before the first frame and four more frames complete the word. The sixth sample
    // repeats "Hello" to show that typing stops at the end of the line.
    EXPECT_THAT(typed(6), ElementsAre("H", "He", "Hel", "Hell", "Hello", "Hello"));
    frames(15);
    EXPECT_FLOAT_EQ(get<CanvasGroup>("Box")->alpha(), 1);
    EXPECT_EQ(brain->activeVirtualCamera(), focusA);
}

TEST_F(DialogueTest, WithInstantLinesTheWholeLineShowsAtOnceAndTheConversationKeepsItsPace) {
    auto& store = engine->service<options::OptionsStore>();
    // Starts from a copy of the current options, so that set() changes this one and leaves the
    // others as they were. It must happen before the trigger, which puts up the first line at
    // once.
    options::GameOptions o = store.current();
    o.instantDialogue = true;
    store.set(o);
    talk->TriggerDialogue();
    EXPECT_THAT(typed(3), ElementsAre("Hello", "Hello", "Hello"));
    EXPECT_TRUE(dm->isDialoging) << "the line waits for Continue as a typed one does";
    dm->DisplayNextSentence();
    EXPECT_EQ(text->text, "Bye");
}

TEST_F(DialogueTest, NextSentenceCutsALineShortAndTheEndRunsInOrder) {
    // The state is recorded inside the event. Read after the last DisplayNextSentence returns, it
    // could not tell whether the controls, speaker and blend were put back before or after the
    // listeners ran.
    talk->dialogues.DialogueEndEvent.AddListener([this] {
        trace.push_back(std::string("controls ") + (input->CanControl ? "back" : "off"));
        trace.push_back("speaker " + mom->ActionPerforming);
        trace.push_back(std::string("blend ") +
                        std::string(enumName(brain->m_DefaultBlend.m_Style)));
    });
    talk->TriggerDialogue();
    // Two frames bring the text to "Hel", so the next call arrives in the middle of the word.
    frames(2);
    dm->DisplayNextSentence();
    EXPECT_EQ(text->text, "B") << "the rest of \"Hello\" is never shown";
    // "Bye" is complete after two of these frames. The other three would show any typing left over
    // from "Hello" writing over it.
    frames(5);
    EXPECT_EQ(text->text, "Bye");
    mom->m_Animator->SetBool("Action", true);
    dm->DisplayNextSentence();
    EXPECT_THAT(trace, ElementsAre("end", "controls back", "speaker Stir", "blend Cut"));
    EXPECT_FALSE(dm->isDialoging);
    EXPECT_FALSE(focusA->gameObject().activeSelf());
    EXPECT_EQ(focusA->m_Priority, 0);
    dm->DisplayNextSentence();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "end"), 1)
        << "a late press cannot end it twice";
}

TEST_F(DialogueTest, EndingWhileTheLastLineTypesLetsTheTypingFinish) {
    // With one line left, the first DisplayNextSentence finds no next line and ends the
    // conversation. The text stands at "H" then, and the six frames below are more than the four
    // it still needs.
    talk->dialogues.dialogue.resize(1);
    talk->TriggerDialogue();
    dm->DisplayNextSentence();
    EXPECT_FALSE(dm->isDialoging);
    frames(6);
    EXPECT_EQ(text->text, "Hello");
}

TEST_F(DialogueTest, WithoutAFocusCameraNothingChanges) {
    talk->dialogues.Focus.reset();
    talk->TriggerDialogue();
    // The start is refused as a whole: the error is logged, and the checks below find no
    // conversation, the controls still with the player and no text.
    EXPECT_TRUE(log.contains(LogLevel::Error, "There is No Focus For Dialogue"));
    EXPECT_FALSE(dm->isDialoging);
    EXPECT_TRUE(input->CanControl);
    EXPECT_EQ(text->text, "");
}

TEST_F(DialogueTest, AConversationWithoutLinesOpensAndClosesAtOnce) {
    talk->dialogues.dialogue.clear();
    // No frame runs between this call and the checks, so the opening, the end event and the
    // clean-up all have to happen inside TriggerDialogue.
    talk->TriggerDialogue();
    EXPECT_THAT(trace, ElementsAre("end"));
    EXPECT_FALSE(dm->isDialoging);
    EXPECT_FALSE(focusA->gameObject().activeSelf());
    EXPECT_TRUE(input->CanControl);
    EXPECT_EQ(mom->ActionPerforming, "Stir") << "back to the default action";
}

TEST_F(DialogueTest, APlayerConversationShowsThePlayersNameAndTakesOverTheEarlierCamera) {
    talk->TriggerDialogue();
    // Starts while the first conversation is still open. The new one replaces it without raising
    // its end event, and since the trace listener hangs on the first trigger only, the trace must
    // stay empty to the end.
    get<AS::DialogueTrigger>("SelfTalk")->TriggerDialogue();
    EXPECT_EQ(get<Text>("Box/Name")->text, "Sam");
    EXPECT_FALSE(focusA->gameObject().activeSelf()) << "the earlier focus camera goes off";
    EXPECT_EQ(focusA->m_Priority, 0);
    EXPECT_TRUE(get<VirtualCamera>("FocusB")->gameObject().activeSelf());
    // One call is enough to end it, because this conversation has a single line.
    dm->DisplayNextSentence();
    EXPECT_FALSE(dm->isDialoging);
    EXPECT_TRUE(trace.empty()) << "the first conversation's end event belongs to it";
}

TEST_F(DialogueTest, APanelThatIsUpKeepsTheControlsOffUntilItCloses) {
    talk->TriggerDialogue();
    // The panel goes up after the conversation has taken the controls, so two things now hold them
    // off, and the end of the conversation lifts just one.
    object("HUD/PausePanel")->SetActive(true);
    // Talk has two lines: the first call shows "Bye" and the second ends the conversation.
    dm->DisplayNextSentence();
    dm->DisplayNextSentence();
    EXPECT_FALSE(dm->isDialoging);
    EXPECT_FALSE(input->CanControl);
    EXPECT_FALSE(get<CanvasGroup>("HUD/Controls")->blocksRaycasts);
    // The controls must stay off over later frames too, not just inside the call that ended the
    // conversation.
    frames(3);
    EXPECT_FALSE(input->CanControl);
    object("HUD/PausePanel")->SetActive(false);
    // The test gives the controls one frame to come back after the panel closes, so a longer delay
    // would fail here.
    frames(1);
    EXPECT_TRUE(input->CanControl);
    EXPECT_TRUE(get<CanvasGroup>("HUD/Controls")->blocksRaycasts);
    EXPECT_FALSE(get<AS::UIManager>("UIManager")->isFocus);
}

TEST(TypingSteps, OneStepPerUtf16CodeUnit) {
    EXPECT_THAT(AS::typingSteps("ab"), ElementsAre("a", "b"));
    // The accented letter takes two bytes in UTF-8 but one UTF-16 unit, so it is one step and its
    // bytes are never split. The "t" also ends the hex escape; a digit or a letter from a to f
    // there would be read as part of it.
    EXPECT_THAT(AS::typingSteps("\xC3\xA9t\xC3\xA9"), ElementsAre("\xC3\xA9", "t", "\xC3\xA9"));
    // The first step carries the whole character and the second is empty. The number of steps
    // still matches the code units, and no step holds half a character.
    EXPECT_THAT(AS::typingSteps("\xF0\x9F\x98\x80!"), ElementsAre("\xF0\x9F\x98\x80", "", "!"))
        << "a character outside the basic plane is two code units";
    // A byte that is not valid UTF-8 becomes U+FFFD, the replacement character, and still takes
    // one step.
    EXPECT_THAT(AS::typingSteps("a\xFF"), ElementsAre("a", "\xEF\xBF\xBD"));
    EXPECT_TRUE(AS::typingSteps("").empty());
}

} // namespace
