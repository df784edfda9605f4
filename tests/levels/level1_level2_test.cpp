// Levels 1 (groceries) and 2 (laundry) in the shipped scenes, played as a player plays them: at
// each goal the player stands in its volume and presses the action button. The tests check what
// the level shows, what the player carries and when, and that the win is stored as it happens.

#include "WashingPrompts.h"
#include "core/ActivityManager.h"
#include "core/GameManager.h"
#include "core/UIManager.h"
#include "frontend/level_selection_script.h"
#include "interaction/LookAtIKHandler.h"
#include "levels/player_refrence.h"
#include "narrative/DialogueManager.h"
#include "navigation/PathTarget.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Click.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr const char* kActionPath = "HUD/Controls/ActionButton";

class HouseLevel : public qmtest::GameFixture {
protected:
    // Enters the level as the level selection does and waits until its activity runs.
    void enter(int level) {
        level_selection_script::level = level;
        ASSERT_TRUE(engine->scenes().loadNow("House").ok());
        ASSERT_TRUE(waitFor([] {
            AS::ActivityManager* m = AS::ActivityManager::Instance();
            return m && m->currentActivity && m->currentActivity->gameObject().activeSelf();
        })) << "no activity started";
        hub = player_refrence::_instance();
        ASSERT_NE(hub, nullptr) << "Controller has no level hub";
    }
    // Runs frames until `done` holds, for at most `limit` seconds; whether it came to hold.
    template <class Fn> bool waitFor(Fn done, float limit = 10) {
        for (int i = 0; i < limit * 60 && !done(); ++i)
            frames(1);
        return done();
    }
    GameObject& in(const char* scene, const std::string& path) const {
        GameObject* go = engine->scenes().getSceneByName(scene)->find(path);
        EXPECT_NE(go, nullptr) << scene << ": " << path;
        return *go;
    }
    GameObject& house(const std::string& path) const { return in("House", path); }
    bool shown(const std::string& housePath) const { return house(housePath).activeInHierarchy(); }
    bool carrying(const char* prop) const {
        return in("Controller", std::string("Player/Carried/") + prop).activeSelf();
    }
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    // Stands the player at the goal, as walking into its volume would.
    void standAt(const std::string& goalPath) {
        GameObject& goal = house(goalPath);
        ASSERT_TRUE(goal.activeInHierarchy()) << goalPath << " is not the current goal";
        ASSERT_NE(goal.getComponent<PathTarget>(), nullptr) << goalPath << " has no PathTarget";
        AS::GameManager::Instance()->SetPlayerPosition(&goal.transform());
        frames(3);
    }
    bool action() { return static_cast<bool>(ui::click(kActionPath)); }
    bool actionOffered() const {
        return ui::refusalOf(*in("Controller", kActionPath).getComponent<Selectable>()).empty();
    }
    std::string briefing() const { return hub->briefe_txt->text; }
    bool briefingShown() const { return hub->briefe->GetBool("show"); }
    IKControl& hands() const { return *in("Controller", "Player").getComponent<IKControl>(); }
    std::string leftHand() const {
        return hands().lefttHandObj ? hands().lefttHandObj->gameObject().name() : "";
    }
    // The one goal the guidance line leads to now.
    std::string currentGoal() const {
        std::string names;
        for (PathTarget* t : findObjectsOfType<PathTarget>())
            names += (names.empty() ? "" : ", ") + t->gameObject().name();
        return names;
    }
    bool won() const {
        AS::UIManager* ui = AS::UIManager::Instance();
        return ui && ui->MissionCompletePanel && ui->MissionCompletePanel->activeSelf();
    }
    int unlocked() { return engine->settings().getInt("Activity"); }

    // One step of a level: the goal the player goes to and presses at, and what follows.
    struct Step {
        const char* goal;     // under Activities/<level>/
        const char* carrying; // the prop carried after the press, or "" for none
        const char* leftHand; // the left hand's target after the press
        const char* message;  // the briefing after the press, or "" when it is not changed
        const char* next;     // the next goal, or "" for none
    };
    void play(const char* level, const Step& s) {
        SCOPED_TRACE(s.goal);
        const std::string goal = std::string("Activities/") + level + "/" + s.goal;
        EXPECT_EQ(currentGoal(), s.goal) << "the only goal shown";
        const std::string before = briefing();
        standAt(goal);
        ASSERT_TRUE(waitFor([&] { return actionOffered(); }, 3))
            << "the goal's volume offers the action button (once any fade is over): "
            << ui::refusalOf(*in("Controller", kActionPath).getComponent<Selectable>());
        ASSERT_TRUE(action());
        frames(1);
        EXPECT_FALSE(shown(goal)) << "a reached goal goes away";
        for (const char* prop : {"Bag1", "Bag2", "Basket", "WashedClothes"})
            EXPECT_EQ(carrying(prop), std::string(s.carrying).find(prop) != std::string::npos)
                << prop;
        EXPECT_EQ(hands().ikActiveleft, *s.carrying != '\0');
        EXPECT_EQ(leftHand(), s.leftHand) << "the hands follow the props";
        EXPECT_EQ(briefing(), *s.message ? s.message : before);
        if (*s.message) {
            EXPECT_TRUE(briefingShown());
        }
        frames(1);
        EXPECT_EQ(currentGoal(), s.next);
    }

    player_refrence* hub = nullptr;
};

TEST_F(HouseLevel, GroceriesTheCarArrivesTheBagsGoFromTheBootToTheCounterAndMumSaysThanks) {
    enter(0);
    ASSERT_TRUE(waitFor([&] { return shown("Activities/Groceries/Arrival"); }, 4))
        << "the arrival cutscene plays as the loading cover lifts";
    EXPECT_FALSE(shown("LoadingCover"));
    EXPECT_EQ(currentGoal(), "") << "no goal while the car arrives";
    EXPECT_FALSE(actionOffered());
    // The player watches a moment: the car drives in with its wheels turning. Then a skip; the
    // cutscene plays out its last tenth.
    const Quaternion parked = house("Car/WheelRearLeft").transform().localRotation();
    seconds(1);
    EXPECT_LT(house("Car").transform().position().x, -18) << "the car is still on its way";
    EXPECT_TRUE(shown("Activities/Groceries/WheelSpin"));
    EXPECT_GT(Quaternion::angle(parked, house("Car/WheelRearLeft").transform().localRotation()), 1)
        << "the wheels turn while the car moves";
    ASSERT_TRUE(ui::click("HUD/CutsceneSkip"));
    seconds(0.3f);
    EXPECT_FALSE(shown("Activities/Groceries/Arrival"));
    EXPECT_FALSE(shown("Activities/Groceries/WheelSpin")) << "and stop when it has parked";
    EXPECT_NEAR(house("Car").transform().position().x, -15, 1e-3) << "parked in the driveway";
    EXPECT_EQ(briefing(), "The shopping is in the car boot. Bring the bags in to Mum.");
    EXPECT_TRUE(briefingShown());

    play("Groceries",
         {"CarBoot", "Bag1 Bag2", "BagLeftHand",
          "Carry the bags through the front door to the kitchen counter.", "KitchenCounter"});
    EXPECT_TRUE(AS::UIManager::Instance()->isFocus) << "a focus shot shows the counter";
    seconds(4);
    EXPECT_FALSE(AS::UIManager::Instance()->isFocus) << "and gives the controls back";
    play("Groceries", {"KitchenCounter", "", "BagLeftHand", "", ""});
    EXPECT_TRUE(shown("Activities/Groceries/BagsOnCounter"));

    seconds(0.6f);
    AS::DialogueManager* talk = AS::DialogueManager::Instance();
    ASSERT_TRUE(talk->isDialoging) << "Mum thanks the player";
    const char* cont = "HUD/DialogueBox/Continue";
    for (int i = 0; i < 20 && talk->isDialoging; ++i) {
        seconds(0.5f);
        ui::click(cont);
    }
    EXPECT_FALSE(talk->isDialoging);
    EXPECT_FALSE(won()) << "the level is won a second after the thanks";
    EXPECT_EQ(unlocked(), 0);
    seconds(1.2f);
    ASSERT_TRUE(won());
    EXPECT_EQ(unlocked(), 1) << "the win is stored as it happens, before any button";
    EXPECT_EQ(engine->settings().getInt("coin"), 500);
    ASSERT_TRUE(ui::click("HUD/MissionCompletePanel/Next"));
    EXPECT_EQ(level_selection_script::level, 1) << "one advance per win";
}

TEST_F(HouseLevel, LaundryBasketToTheMachineThroughItsFourPromptsThenTheCleanClothesToTheLine) {
    enter(1);
    ASSERT_TRUE(waitFor([&] { return briefingShown(); }, 4));
    EXPECT_FALSE(shown("LoadingCover")) << "the first message comes once the level can be seen";
    EXPECT_EQ(briefing(),
              "Your brother's dirty clothes are in the basket by his bed. Pick them up.");
    play("Laundry",
         {"LaundryBasket", "Basket", "BasketLeftHand",
          "Take the basket to the washing machine in the laundry room.", "WashingMachine"});
    EXPECT_FALSE(shown("Activities/Laundry/DirtyBasket")) << "the basket is in the hands now";
    play("Laundry", {"WashingMachine", "", "BasketLeftHand", "", ""});
    EXPECT_TRUE(shown("Activities/Laundry/BasketAtMachine"));
    EXPECT_FALSE(in("Controller", "Player").activeSelf()) << "the machine has the view";
    EXPECT_TRUE(shown("Activities/Laundry/DoorShot"));

    const auto& prompts = qmtest::kWashingPrompts;
    for (const qmtest::WashingPrompt& p : prompts) {
        SCOPED_TRACE(p.text);
        seconds(p.delay - 0.1f);
        EXPECT_FALSE(actionOffered()) << "no prompt before its delay";
        seconds(0.2f);
        ASSERT_TRUE(actionOffered());
        EXPECT_EQ(briefing(), p.text);
        ASSERT_TRUE(action());
    }
    EXPECT_TRUE(shown("Activities/Laundry/WashingTask/ClothesInDrum"));
    EXPECT_FALSE(shown("Activities/Laundry/DoorShot"));

    // While the machine runs: the countdown, then the fade, then the clean clothes.
    const std::string label = "Activities/Laundry/WashTimer/Countdown";
    seconds(0.3f);
    ASSERT_TRUE(shown(label)) << "a countdown while the machine runs";
    EXPECT_EQ(house(label).getComponent<Text>()->text, "2");
    seconds(0.7f);
    EXPECT_EQ(house(label).getComponent<Text>()->text, "1");
    EXPECT_EQ(currentGoal(), "");
    seconds(1.1f);
    EXPECT_FALSE(shown(label));
    EXPECT_TRUE(in("Controller", "Player").activeSelf());
    EXPECT_EQ(briefing(), "Now pick these clothes.");
    EXPECT_EQ(currentGoal(), "CleanClothes");

    play("Laundry", {"CleanClothes", "WashedClothes", "WashedLeftHand",
                     "Hang the clean clothes on the drying line in the garden, out the back door.",
                     "DryingLine"});
    seconds(4);
    play("Laundry",
         {"DryingLine", "", "WashedLeftHand", "All done! The washing is out to dry.", ""});
    EXPECT_TRUE(shown("Activities/Laundry/HungClothes"));
    seconds(1.6f);
    ASSERT_TRUE(won());
    EXPECT_EQ(unlocked(), 1) << "a fresh folder has level 2 open once level 2 is won";
}

// The briefing box of the gameplay scene: its close button is there to press only while a
// message is up, hides it at once and leaves no pending hide behind; a newer message gets the
// whole four seconds.
TEST_F(HouseLevel, BriefingBoxClosesByItsButtonAndTheNewestMessageKeepsItsFullTime) {
    enter(1);
    const auto& close = *in("Controller", "HUD/Briefing/Box/Close").getComponent<Selectable>();
    ASSERT_TRUE(waitFor([&] { return ui::refusalOf(close).empty(); }, 4))
        << "the box is up with the level's first message: " << ui::refusalOf(close);
    ASSERT_TRUE(ui::click("HUD/Briefing/Box/Close"));
    EXPECT_FALSE(briefingShown());
    seconds(0.5f);
    EXPECT_FALSE(ui::refusalOf(close).empty()) << "a hidden box takes no touches";
    EXPECT_EQ(in("Controller", "HUD/Briefing/Box").getComponent<CanvasGroup>()->alpha(), 0);

    hub->Show_msg("first");
    seconds(3);
    hub->Show_msg("second");
    seconds(3.5f);
    EXPECT_TRUE(briefingShown()) << "the newer message is up for its own four seconds";
    EXPECT_EQ(briefing(), "second");
    seconds(0.7f);
    EXPECT_FALSE(briefingShown());
}

} // namespace
