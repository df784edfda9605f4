/*
 * Plays scenario files through the game's run command and judges each run by its exit code and
 * printed text. The scenarios print [probe] lines with the state of scenes, objects and settings,
 * and the tests expect chosen lines in a given order. A data folder per run keeps stored settings
 * from reaching the next one.
 */
#include "support/RunExe.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>

using qmtest::expectInOrder;
using qmtest::runQuillmoor;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

std::string run(const std::string& scene, const std::string& scenario) {
    qmtest::TempDir data;
    const auto r = runQuillmoor("run --data-dir '" + data.path().string() + "' --scene " + scene +
                                " --scenario tests/app/scenarios/" + scenario);
    // EXPECT is used because ASSERT cannot leave a function that returns a value; after a failed
    // run the output still goes back to the caller, whose own checks then run too.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

} // namespace

// From the splash screen on a fresh data folder through the menus into the first level, skipped
// as won, and on to the second.
TEST(FrontEndFlow, FromTheSplashIntoTheFirstLevelAndOnToTheNext) {
    // Level indexes count from 0: Groceries is level 0 and Laundry level 1. The Activity setting
    // has reached 1 by the end, which is also what makes the second level's button pressable on a
    // later visit.
    const std::string out = run("Splash", "front_end_flow.jsonl");
    expectInOrder(out, {
                           "[probe] scenes = Splash",
                           "[probe] scenes = MainMenu",
                           "[probe] scenes = MainMenu",
                           "[probe] scenes = LevelSelection",
                           "[probe] Canvas/Levels/Level1 Button.isInteractable = true",
                           "[probe] Canvas/Levels/Level2 Button.isInteractable = false",
                           "[info] Groceries Activity Start",
                           "[probe] scenes = House, Controller",
                           "[probe] level_selection_script.level = 0",
                           "[probe] Activities/Groceries GameObject.activeSelf = true",
                           "[probe] HUD/MissionCompletePanel GameObject.activeSelf = true",
                           "[probe] setting coin = 500",
                           "[probe] AS.UIManager.isFocus = true",
                           "[probe] LoadingCover GameObject.activeSelf = false",
                           "[probe] HUD/Controls CanvasGroup.alpha = 0",
                           "[info] Laundry Activity Start",
                           "[probe] scenes = House, Controller",
                           "[probe] level_selection_script.level = 1",
                           "[probe] setting Activity = 1",
                       });
    // A run can exit with 0 and still have logged a problem, so the output is searched for
    // warnings and errors as well.
    EXPECT_THAT(out, Not(HasSubstr("[warning]")));
    EXPECT_THAT(out, Not(HasSubstr("[error]")));
}

TEST(FrontEndFlow, SoundSwitchedOffInTheMenuLeavesTheLevelsSoundObjectsOff) {
    // A stored sound value of 1 means off. The music is probed once before and once after the
    // House scene appears, so the expected order shows that the choice made in the menu also holds
    // in the level.
    const std::string out = run("MainMenu", "front_end_sound_off.jsonl");
    expectInOrder(out, {
                           "[probe] setting sound = 1",
                           "[probe] Sounds/BackgroundMusic GameObject.activeSelf = false",
                           "[probe] scenes = House, Controller",
                           "[probe] Sounds/ButtonClick GameObject.activeSelf = false",
                           "[probe] Sounds/BackgroundMusic GameObject.activeSelf = false",
                       });
    EXPECT_THAT(out, Not(HasSubstr("[warning]")));
}
