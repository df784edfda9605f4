#include "support/RunExe.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <sstream>
#include <string>
#include <vector>

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The story demo played by its scenario: the volume arms the action button, the press starts
// Mom's action with hand IK, the conversation types and is cut short, its end gives control back
// and a second later starts the cutscene, skip jumps to its end, and the focus shot on the salt
// holds 5.1 s. Each row is one probe line, in frame order.
const std::vector<std::string> kExpected = {
    // a call line with a structured argument
    "Main Camera CameraBrain.m_DefaultBlend = {m_Style: Linear, m_Time: 0.5, m_CustomCurve: 0 "
    "keys}",
    // the action button: hidden, shown inside the volume, hidden outside, shown again, and
    // hidden by the press
    "HUD/Controls/ActionButton GameObject.activeSelf = false",
    "HUD/Controls/ActionButton GameObject.activeSelf = true",
    "HUD/Controls/ActionButton GameObject.activeSelf = false",
    "HUD/Controls/ActionButton GameObject.activeSelf = true",
    "HUD/Controls/ActionButton GameObject.activeSelf = false",
    // the action, snapped onto the stove spot
    "Mom AS.HumanoidBehavior.ActionPerforming = Stir",
    "Mom Transform.position = (3, 0, 4.5)",
    // the conversation, one character a frame; Continue cuts the first line short
    "HUD/DialogueBox/Name Text.text = Mom",
    "HUD/DialogueBox/Text Text.text = H",
    "HUD/DialogueBox/Text Text.text = He",
    "HUD/DialogueBox/Text Text.text = Hel",
    "HUD/DialogueBox/Text Text.text = Hello",
    "HUD/DialogueBox/Text Text.text = C",
    "HUD/DialogueBox/Text Text.text = Cou",
    "Mom Animator.currentState = Stir",
    "tag:Player AS.ControllerInputManager.CanControl = false",
    "Main Camera CameraBrain.activeVirtualCamera = DialogueCamera",
    // hand IK on the spoon
    "Spoon AS.TransformPositionLerp.LerpPosition = true",
    "Mom FullBodyBipedIK.rightHandEffector = {target: Grip, positionWeight: 1, rotationWeight: 0}",
    "Mom/RightHandPoser HandPoser.enabled = true",
    // snap mode pins for 0.5 s
    "StirAction AS.ActionTrigger.PositionSet = false",
    "StirAction AS.ActionTrigger.PositionSet = true",
    // the end while the last line types: the typing goes on, control comes back, the end event
    // has started the delay and a late press of Continue does nothing
    "HUD/DialogueBox/Text Text.text = Could you bring me the salt?",
    "SaltHint GameObject.activeSelf = true",
    "DialogueManager AS.DialogueManager.isDialoging = false",
    "tag:Player AS.ControllerInputManager.CanControl = true",
    "Cutscene GameObject.activeSelf = false",
    // Mom's clip event reached her action's relay list
    "Steam GameObject.activeSelf = true",
    // the cutscene
    "tag:Player AS.ControllerInputManager.CanControl = false",
    "TimelineManager AS.TimelineManager.IsTimelinePlaying = true",
    "HUD/CutsceneSkip GameObject.activeSelf = true",
    "Main Camera CameraBrain.m_UpdateMethod = SmartUpdate",
    "Main Camera CameraBrain.activeVirtualCamera = WideShot",
    "tag:Player Animator.runtimeAnimatorController = None",
    "Cutscene PlayableDirector.time = 5.9",
    "TimelineManager AS.TimelineManager.IsTimelinePlaying = false",
    "HUD/CutsceneSkip GameObject.activeSelf = false",
    "Main Camera CameraBrain.m_UpdateMethod = FixedUpdate",
    "tag:Player Animator.runtimeAnimatorController = animators/Player.animator.json",
    // the focus shot started by the cutscene's end, and back 5.1 s later
    "Main Camera CameraBrain.activeVirtualCamera = SaltCamera",
    "tag:Player AS.ControllerInputManager.CanControl = false",
    "Main Camera CameraBrain.activeVirtualCamera = SaltCamera",
    "SaltCamera GameObject.activeSelf = false",
    "tag:Player AS.ControllerInputManager.CanControl = true",
    "Main Camera CameraBrain.activeVirtualCamera = Orbit Camera",
};

TEST(StoryScenario, PlaysTheVolumeActionDialogueCutsceneAndFocusShot) {
    qmtest::TempDir data;
    const auto r = qmtest::runQuillmoor("run --data-dir '" + data.path().string() +
                                        "' --scene assets/demo/Story.scene.json --scenario "
                                        "tests/app/scenarios/story.jsonl");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_THAT(r.output, Not(HasSubstr("[error]")));
    EXPECT_THAT(r.output, Not(HasSubstr("[warning]")));
    std::vector<std::string> probes;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("[probe] ", 0) == 0) probes.push_back(line.substr(8));
    EXPECT_THAT(probes, ElementsAreArray(kExpected));
}

} // namespace
