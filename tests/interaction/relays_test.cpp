/*
 * Checks the small components that turn triggers, button presses, delays, activation and clip
 * events into callbacks. The tests attach listeners that write words into a shared trace, or let
 * scene events switch inactive objects on, and then compare what happened and in which order.
 * Trigger methods are called by hand with a tagged collider, so no physics contact is needed.
 * Frames are run only where time matters, at 60 a second. The button tests use the one action
 * button of the HUD, which is why arming, pressing and hiding affect each other across components.
 */
#include "interaction/AnimationEventTriggers.h"
#include "interaction/ButtonRelays.h"
#include "interaction/LifecycleRelays.h"
#include "interaction/SceneFixture.h"
#include "interaction/TriggerRelays.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Text.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>

using namespace platform;
using qmtest::kGameRig;
using ::testing::ElementsAre;

namespace {

// Collects what the callbacks report. A listener made by note keeps its own copy of the word but
// writes through the fixture, so it must not run after the test has ended. The trace starts empty
// in each test and is cleared by hand where one test has several rounds.
class RelaysTest : public qmtest::SceneFixture {
protected:
    std::vector<std::string> trace;
    std::function<void()> note(std::string what) {
        return [this, what] { trace.push_back(what); };
    }
};

TEST_F(RelaysTest, TriggerEventsFireOncePerMatchingTagEntry) {
    struct Case {
        std::vector<std::string> tags;
        const char* entering;
        int fires;
    };
    // The event fires once for each entry equal to the collider's tag, so listing Player twice
    // gives two calls, and an empty list matches nothing rather than everything.
    const Case cases[] = {{{"Player"}, "Player", 1},
                          {{"Player"}, "Untagged", 0},
                          {{"Player", "Player"}, "Player", 2},
                          {{}, "Player", 0},
                          {{"Follower", "Player"}, "Player", 1}};
    load(kGameRig);
    for (const Case& c : cases) {
        GameObject& volume = engine->createGameObject("Volume");
        auto& relay = volume.addComponent<AS::TriggerEvents>();
        auto& conditional =
            engine->createGameObject("Conditional").addComponent<ConditionalTriggerEvents>();
        relay.TriggerTags = c.tags;
        relay.OnTriggerEnterEvent.AddListener(note("enter"));
        conditional.OnTriggerEvent.AddListener(note("conditional"));
        relay.AddOnEnterConditionalEvent(&conditional);
        // The trace is shared by all cases, so the words of the previous one must go before
        // counting.
        trace.clear();
        relay.OnTriggerEnter(tagged("Other", c.entering));
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "enter"), c.fires) << c.entering;
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "conditional"), c.fires) << c.entering;
        // The order is checked for a single match only. With two matches the counts are compared,
        // and how the calls interleave is left open.
        if (c.fires == 1) {
            EXPECT_THAT(trace, ElementsAre("enter", "conditional"));
        }
    }
}

TEST_F(RelaysTest, AConditionalReferenceIsReplacedClearedAndSkippedWhenDestroyed) {
    load(kGameRig);
    auto& relay = engine->createGameObject("Volume").addComponent<AS::TriggerEvents>();
    auto& first = engine->createGameObject("First").addComponent<ConditionalTriggerEvents>();
    auto& second = engine->createGameObject("Second").addComponent<ConditionalTriggerEvents>();
    first.OnTriggerEvent.AddListener(note("first"));
    second.OnTriggerEvent.AddListener(note("second"));
    // The relay's tag list keeps its default, which has to accept Player for the expected call to
    // happen.
    Collider& player = tagged("P", "Player");
    relay.AddOnExitConditionalEvent(&first);
    // There is one slot for the exit reference, so the second takes the place of the first, and
    // the first exit reports only "second".
    relay.AddOnExitConditionalEvent(&second);
    relay.OnTriggerExit(player);
    relay.RemoveOnExitConditionalEvent();
    relay.OnTriggerExit(player);
    // The reference is set again so that the last exit meets a destroyed target, not a cleared
    // slot. DestroyImmediate acts at once, so no frame is needed before the exit.
    relay.AddOnExitConditionalEvent(&second);
    DestroyImmediate(&second.gameObject());
    relay.OnTriggerExit(player);
    EXPECT_THAT(trace, ElementsAre("second"));
}

TEST_F(RelaysTest, LeavingHidesTheArmedButtonEvenWithoutAnExitEvent) {
    load(kGameRig);
    GameObject& volume = engine->createGameObject("Volume");
    auto& relay = volume.addComponent<AS::TriggerEvents>();
    auto& binder = volume.addComponent<AS::ButtonEventsAssign>();
    binder.OnButtonClick.AddListener(note("press"));
    // The binder sits on the same object as the relay, and that is the button the relay hides on
    // exit. No Button is assigned, so arming takes the one from the HUD.
    binder.AssignEvents();
    Button* action = get<Button>("HUD/Controls/ActionButton");
    ASSERT_EQ(binder.Button.get(), action) << "the HUD action button is taken on first use";
    EXPECT_TRUE(action->gameObject().activeSelf());
    relay.OnTriggerExit(tagged("P", "Player"));
    EXPECT_FALSE(action->gameObject().activeSelf());
    // Invoking onClick directly works on a hidden button and shows that leaving only hides it: the
    // binder's handler is still attached.
    action->onClick.Invoke();
    EXPECT_THAT(trace, ElementsAre("press")) << "the handler stays installed";
}

TEST_F(RelaysTest, APressFiresThenConditionalThenHidesAndUndoesAReArm) {
    load(kGameRig);
    auto& binder = engine->createGameObject("Binder").addComponent<AS::ButtonEventsAssign>();
    auto& next = engine->createGameObject("Next").addComponent<AS::ButtonEventsAssign>();
    auto& conditional =
        engine->createGameObject("Conditional").addComponent<ConditionalTriggerEvents>();
    conditional.OnTriggerEvent.AddListener(note("conditional"));
    binder.AddConditionalEvent(&conditional);
    next.OnButtonClick.AddListener(note("next"));
    binder.OnButtonClick.AddListener(note("press"));
    // Arms the same HUD button for another binder in the middle of the press. The first binder
    // finishes its press afterwards, by running the conditional event, hiding the button and
    // dropping the handlers, so this arming is lost.
    binder.OnButtonClick.AddListener([&] { next.AssignEvents(); });
    binder.AssignEvents();
    Button* action = binder.Button.get();
    action->onClick.Invoke();
    EXPECT_THAT(trace, ElementsAre("press", "conditional"));
    EXPECT_FALSE(action->gameObject().activeSelf()) << "the re-arm from the callback is undone";
    action->onClick.Invoke();
    EXPECT_THAT(trace, ElementsAre("press", "conditional")) << "a second press does nothing";

    auto& invoker = engine->createGameObject("Invoker").addComponent<ButtonInvoker>();
    invoker.Button = action;
    // Arming outside a press does last, so the invoker's click now reaches "next".
    next.AssignEvents();
    // The method is looked up by its registered name, so the odd spelling has to match exactly.
    call(invoker, "OnClickInvokeButtton");
    EXPECT_THAT(trace, ElementsAre("press", "conditional", "next"));
}

TEST_F(RelaysTest, MakeChildCarriesWhatEntersAndLetsItGoToTheRoot) {
    load(kGameRig);
    auto& lift = engine->createGameObject("Lift").addComponent<MakeChildEvent>();
    lift.transform().setPosition({0, 1, 0});
    Collider& player = tagged("P", "Player");
    // The collider gets a parent of its own first. Leaving the lift then shows that it goes to the
    // root and not back to Before.
    GameObject& before = engine->createGameObject("Before");
    player.transform().setParent(&before.transform());
    player.transform().setPosition({2, 0, 0});
    lift.OnTriggerEnter(player);
    EXPECT_EQ(player.transform().parent(), &lift.transform());
    EXPECT_FLOAT_EQ(player.transform().position().x, 2) << "the world pose stays";
    lift.OnTriggerExit(player);
    EXPECT_EQ(player.transform().parent(), nullptr);
    EXPECT_FLOAT_EQ(player.transform().position().x, 2);
}

TEST_F(RelaysTest, LookAtTriggerTurnsItsLookersOnlyWithAnEnterEvent) {
    load(kGameRig);
    auto& trigger = engine->createGameObject("Trigger").addComponent<LookAtTrigger>();
    GameObject& looker = engine->createGameObject("Looker");
    // The turn is taken from the trigger at the origin to the player, (3, 0, 0) once height is
    // dropped, which is a yaw of 90. Measured from the looker it would be (-2, 0, -5), about 202
    // degrees.
    looker.transform().setPosition({5, 0, 5}); // its own position does not matter
    trigger.Looker.push_back(&looker.transform());
    Collider& player = tagged("P", "Player");
    player.transform().setPosition({3, 2, 0}); // to the right of the trigger, and above it
    trigger.OnTriggerEnter(player);
    EXPECT_NEAR(looker.transform().eulerAngles().y, 0, 1e-3f) << "no enter event: no turn";
    // The listener is the only difference from the first entry, so the turn depends on the enter
    // event having one.
    trigger.OnTriggerEnterEvent.AddListener(note("enter"));
    trigger.OnTriggerEnter(player);
    EXPECT_NEAR(looker.transform().eulerAngles().y, 90, 1e-2f);
    EXPECT_NEAR(looker.transform().eulerAngles().x, 0, 1e-3f) << "about the vertical axis only";
    EXPECT_THAT(trace, ElementsAre("enter"));
}

TEST_F(RelaysTest, DelayTriggerEventCountsDownInWholeSeconds) {
    load(
        kGameRig +
        std::string(
            R"(, { "id": "label", "name": "Timer", "active": false, "components": [ { "type": "Text" } ] },
      { "id": "delay", "name": "Delay", "components": [ { "type": "DelayTriggerEvent", "TimerText": { "ref": "label" } } ] })"));
    auto* delay = get<DelayTriggerEvent>("Delay");
    auto* label = get<Text>("Timer");
    delay->Events.AddListener(note("fired"));
    // A delay of 0 skips the countdown: the event fires within the call and the label is never
    // left showing.
    delay->TriggerEvent(0);
    EXPECT_THAT(trace, ElementsAre("fired")) << "0 s fires at once";
    EXPECT_FALSE(label->gameObject().activeSelf());
    trace.clear();

    delay->TriggerEvent(3.4f);
    // The first text is read before any frame, since the call itself already writes it: 3.4 less
    // one step rounds to "3".
    std::vector<std::string> shown{label->text};
    int firedAt = -1;
    // The limit of 400 frames, about 6.7 s, ends the loop if the event never fires. firedAt then
    // stays -1 and the comparison below fails.
    for (int frame = 1; frame < 400 && firedAt < 0; ++frame) {
        frames(1);
        if (!trace.empty())
            firedAt = frame;
        else if (label->gameObject().activeSelf() && label->text != shown.back())
            shown.push_back(label->text);
    }
    EXPECT_THAT(shown, ElementsAre("3", "2", "1", "0"));
    EXPECT_FALSE(label->gameObject().activeSelf());
    // The call takes the first step; the frame after the step that reaches 0 fires.
    int steps = 0;
    // Repeats the countdown with the same float steps, because rounding may add or save a step
    // against the nominal 3.4 * 60 = 204. With 204 steps, one is taken in the call and 203 in
    // frames, and frame 204 fires.
    for (float remaining = 3.4f; !Mathf::approximately(remaining, 0); ++steps)
        remaining = Mathf::moveTowards(remaining, 0, 1.f / 60);
    EXPECT_EQ(firedAt, steps);
    EXPECT_NEAR(steps, 3.4 * 60, 1.5);
    // The text is rounded to the nearest whole second, not cut off or rounded up, so "0" is shown
    // for about the last half second.
    EXPECT_EQ(countdownText(0.49f), "0");
    EXPECT_EQ(countdownText(0.5f), "1");
}

TEST_F(RelaysTest, TwoDelaysRunSideBySideAndEndWithTheirObject) {
    load(
        kGameRig +
        std::string(
            R"(, { "id": "delay", "name": "Delay", "components": [ { "type": "DelayTriggerEvent" } ] })"));
    auto* delay = get<DelayTriggerEvent>("Delay");
    delay->Events.AddListener(note("fired"));
    delay->TriggerEvent(0.1f);
    // The second call neither restarts nor replaces the first. They need about 6 and 12 frames, so
    // both have fired within 20.
    delay->TriggerEvent(0.2f);
    frames(20);
    EXPECT_EQ(trace.size(), 2u);
    delay->TriggerEvent(0.1f);
    // Deactivating the object ends the pending delay, so the count stays at 2 although its time
    // passes.
    delay->gameObject().SetActive(false);
    frames(20);
    EXPECT_EQ(trace.size(), 2u);
}

TEST_F(RelaysTest, LifecycleRelaysFireInTheirOrderAndTheDelayedOneAfterItsDelay) {
    load(kGameRig + std::string(R"(, { "id": "relay", "name": "Relay", "components": [
      { "type": "EventTriggers",
        "OnAwakeEvent": [ { "target": "a", "type": "GameObject", "method": "SetActive", "arg": true } ],
        "OnStartEvent": [ { "target": "b", "type": "GameObject", "method": "SetActive", "arg": true } ],
        "OnDisableEvents": [ { "target": "c", "type": "GameObject", "method": "SetActive", "arg": true } ] },
      { "type": "EventTriggersDelay", "EnableDelay": 0.5,
        "OnEnableEvent": [ { "target": "d", "type": "GameObject", "method": "SetActive", "arg": true } ] } ] },
      { "id": "a", "name": "A", "active": false }, { "id": "b", "name": "B", "active": false },
      { "id": "c", "name": "C", "active": false }, { "id": "d", "name": "D", "active": false })"));
    // Awake and start events have run by the end of the load, and they reach objects that the
    // scene text lists after the relay. Every target begins inactive, so being active proves that
    // its event fired.
    EXPECT_TRUE(object("A")->activeSelf());
    EXPECT_TRUE(object("B")->activeSelf());
    EXPECT_FALSE(object("C")->activeSelf());
    // With the frame run by the load this makes 21 frames, 0.35 s, which is short of the 0.5 s
    // delay. The next 15 bring it to 0.6 s.
    frames(20);
    EXPECT_FALSE(object("D")->activeSelf());
    frames(15);
    EXPECT_TRUE(object("D")->activeSelf());
    object("Relay")->SetActive(false);
    EXPECT_TRUE(object("C")->activeSelf());
}

TEST_F(RelaysTest, AnimationEventTriggersStopAtTheFirstEntryOfTheName) {
    load(kGameRig);
    auto& relays = engine->createGameObject("Relays").addComponent<AS::AnimationEventTriggers>();
    relays.AnimationCallBacks.resize(3);
    // Pour stands first so that the search for Stir has to pass an entry with another name before
    // it stops at the first match, leaving "stir 2" unused.
    relays.AnimationCallBacks[0].EventCallBack = "Pour";
    relays.AnimationCallBacks[1].EventCallBack = "Stir";
    relays.AnimationCallBacks[1].OnEventCallBack.AddListener(note("stir 1"));
    relays.AnimationCallBacks[2].EventCallBack = "Stir";
    relays.AnimationCallBacks[2].OnEventCallBack.AddListener(note("stir 2"));
    relays.EventTrigger("Stir");
    relays.EventTrigger("Pour"); // the first entry has no callback: nothing
    relays.EventTrigger("stir"); // ordinal comparison
    EXPECT_THAT(trace, ElementsAre("stir 1"));
}

} // namespace
