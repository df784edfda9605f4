// The level scripts on the demo scene assets/demo/Levels.scene.json: the briefing box, the
// carried props, the washing-machine task, the lights, the television tuner and the utilities.

#include "WashingPrompts.h"
#include "interaction/LookAtIKHandler.h"
#include "levels/LevelUtilities.h"
#include "levels/player_refrence.h"
#include "levels/switchlights.h"
#include "levels/tune_your_chaneel.h"
#include "levels/washing_logic.h"
#include "platform/core/Time.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/rendering/Lighting.h"
#include "platform/ui/Click.h"
#include "support/GameFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

class LevelsTest : public qmtest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Loaded additively, so the demo scene joins what the base fixture has set up instead of
        // replacing it.
        auto r = engine->scenes().loadNow(
            (std::filesystem::path(QM_SOURCE_DIR) / "assets/demo/Levels.scene.json").string(),
            LoadSceneMode::Additive);
        ASSERT_TRUE(r.ok()) << (r.errors.empty() ? std::string() : r.errors.front());
        levels = r.scene;
        // A frame is run before the hub is fetched, and the fixture stops if the hub is still
        // missing, because nearly every test goes through it.
        frames(1);
        hub = player_refrence::_instance();
        ASSERT_NE(hub, nullptr);
    }
    GameObject& object(const char* path) const {
        GameObject* go = levels->find(path);
        EXPECT_NE(go, nullptr) << path;
        return *go;
    }
    template <class T> T& get(const char* path) const { return *object(path).getComponent<T>(); }
    // An operation as a scene event calls it.
    static void call(Component& target, const char* method, Value arg = {}) {
        // Looks the operation up by its registered name and stamps the argument with the kind that
        // the method declares. Callers therefore fill in only the matching member, such as b or
        // object, and a misspelt name fails here instead of being ignored.
        const MethodInfo* m = target.type()->findMethod(method);
        ASSERT_NE(m, nullptr) << method;
        arg.kind = m->arg;
        m->invoke(target, arg);
    }
    // Runs frames until `seconds` of scaled time have passed since the call.
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    bool shown() const { return hub->briefe->GetBool("show"); }
    std::string briefing() const { return hub->briefe_txt->text; }
    bool active(const char* path) const { return object(path).activeSelf(); }

    Scene* levels = nullptr;
    player_refrence* hub = nullptr;
};

TEST_F(LevelsTest, BriefingBoxShowsTheNewestMessageForItsFullTimeAndHidesOnClose) {
    EXPECT_EQ(hub->canvas->alpha(), 1) << "the box's canvas is shown on first activation";
    // Each step runs at `at` seconds; the box is then checked at `check` seconds.
    struct Step {
        // Counted from the start of the case, not from the step before; the loop turns it into a
        // wait.
        float at;
        const char* action; // "show", "end" or "close"
        const char* msg;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        float check;
        bool shown;
        const char* text;
    };
    // The times lie 0.1 s or more from the 4 s limit, so a frame of rounding cannot flip a result.
    // In the third case B is shown at 2 s and is due to hide at 6 s, so at 4.5 s the box must have
    // outlived A's old limit of 4 s.
    const std::vector<Case> cases = {
        {"a message is up just before its 4 s", {{0, "show", "A"}}, 3.9f, true, "A"},
        {"and hides itself after them", {{0, "show", "A"}}, 4.1f, false, "A"},
        {"a second message within 4 s stays up",
         {{0, "show", "A"}, {2, "show", "B"}},
         4.5f,
         true,
         "B"},
        {"for its own full 4 s", {{0, "show", "A"}, {2, "show", "B"}}, 6.1f, false, "B"},
        {"a message right after one ended shows",
         {{0, "show", "A"}, {4.1f, "show", "B"}},
         4.3f,
         true,
         "B"},
        {"the close button hides at once", {{0, "show", "A"}, {1, "close", ""}}, 1.1f, false, "A"},
        {"a hide after a close keeps it hidden",
         {{0, "show", "A"}, {1, "close", ""}, {2, "end", ""}},
         2.5f,
         false,
         "A"},
        {"a message after a close gets its 4 s",
         {{0, "show", "A"}, {1, "close", ""}, {3, "show", "B"}},
         6.5f,
         true,
         "B"},
        {"endmsg hides early", {{0, "show", "A"}, {1, "end", ""}}, 1.1f, false, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the box back to hidden and drops the hide still pending from the case before.
        // Without it, the B shown at 2 s and checked at 4.5 s would be hidden 1.5 s into the next
        // case.
        hub->briefebutton_click();
        float now = 0;
        for (const Step& s : c.steps) {
            // Waits only for the time since the last step. With steps at 0 and 2 and a check at
            // 4.5, the waits are 0, 2 and 2.5 s.
            seconds(s.at - now);
            now = s.at;
            if (std::string(s.action) == "show") hub->Show_msg(s.msg);
            if (std::string(s.action) == "end") hub->endmsg();
            if (std::string(s.action) == "close") {
                // Goes through the real button, so its wiring in the scene is tested along with
                // the hub's method.
                ASSERT_TRUE(ui::click("HUD/Briefing/Close"));
            }
        }
        seconds(c.check - now);
        EXPECT_EQ(shown(), c.shown);
        // The hub's own flag and the animator's parameter have to agree. The text is not cleared
        // on hiding, which is why hidden cases still expect their last message.
        EXPECT_EQ(hub->showing, c.shown);
        EXPECT_EQ(briefing(), c.text);
    }
    // Leaves a hide pending and closes at once, with no frame between, so the check sees the
    // cancelling itself and not a timer that has already run out.
    hub->Show_msg("C");
    ASSERT_TRUE(ui::click("HUD/Briefing/Close"));
    EXPECT_FALSE(hub->IsInvoking("endmsg")) << "the close button cancels the pending hide";
}

TEST_F(LevelsTest, CarriedPropsShowAndGiveThePlayersHandsThroughTheHubOrItsForwarder) {
    // The hub and its forwarder register the same operation under names that can differ in case or
    // spelling, so each row keeps both exactly as the lookup needs them.
    struct Case {
        const char* hubOp;
        const char* forwarderOp;
        std::vector<const char*> props;
        const char* left;
        const char* right;
    };
    const std::vector<Case> cases = {
        {"Enableplates",
         "enableplates",
         {"Player/Plate1", "Player/Plate2"},
         "Player/PlateLeft",
         "Player/PlateRight"},
        {"Enablebags",
         "Enablebags",
         {"Player/Bag1", "Player/Bag2"},
         "Player/BagLeft",
         "Player/BagRight"},
        {"Enablebasket",
         "Enablebasket",
         {"Player/Basket"},
         "Player/BasketLeft",
         "Player/BasketRight"},
        {"Enablewashed_clothes",
         "Enablewased_cloths",
         {"Player/WashedClothes"},
         "Player/WashedLeft",
         "Player/WashedRight"},
    };
    auto& ik = get<IKControl>("Player");
    auto& forwarder = get<Assign_player_refrences>("Level");
    // Runs 4 props by 2 routes by 2 values, 16 calls in all. True comes before false, so hiding is
    // tested on props that the call before has just shown.
    for (const Case& c : cases)
        for (bool viaForwarder : {false, true})
            for (bool check : {true, false}) {
                SCOPED_TRACE(std::string(viaForwarder ? c.forwarderOp : c.hubOp) +
                             (check ? "(true)" : "(false)"));
                // Emptied before each call so that the hand targets found afterwards must come
                // from this call and not from the one before.
                ik.lefttHandObj.reset();
                ik.rightHandObj.reset();
                Value v;
                v.b = check;
                if (viaForwarder)
                    call(forwarder, c.forwarderOp, v);
                else
                    call(*hub, c.hubOp, v);
                for (const char* prop : c.props)
                    EXPECT_EQ(active(prop), check) << prop;
                EXPECT_EQ(ik.ikActiveleft, check);
                EXPECT_EQ(ik.ikActiveright, check);
                EXPECT_EQ(ik.lefttHandObj.get(), &object(c.left).transform())
                    << "assigned also when false";
                EXPECT_EQ(ik.rightHandObj.get(), &object(c.right).transform());
            }
}

TEST_F(LevelsTest, ForwarderReachesTheButtonControlsPlayerAndPosition) {
    auto& forwarder = get<Assign_player_refrences>("Level");
    Value on;
    on.b = true;
    call(forwarder, "EnableActionbutton", on);
    EXPECT_TRUE(active("HUD/Controls/ActionButton"));
    Value off;
    // One off value serves both calls below, because call() takes its argument by value and sets
    // the kind on its own copy.
    call(forwarder, "Enablecontroles", off);
    EXPECT_FALSE(active("HUD/Controls"));
    call(forwarder, "Enableplayer", off);
    EXPECT_FALSE(active("Player"));
    Transform& spot = object("Car").transform();
    // Moves the car to a known place first, so the expected position does not depend on how the
    // scene is laid out. The player is inactive by now, so placing it has to work while it is
    // hidden.
    spot.setPositionAndRotation({3, 0, -2}, Quaternion::euler(0, 90, 0));
    Value at;
    at.object = &spot;
    call(forwarder, "Setplayerposition", at);
    EXPECT_EQ(object("Player").transform().position(), Vector3(3, 0, -2));
}

TEST_F(LevelsTest, WashingMachineTaskPromptsEachStepAfterItsDelayAndEndsWithTheCleanClothes) {
    auto& washer = get<washing_logic>("Laundry/WashingMachine");
    Animator& machine = *washer.machine;
    const char* button = "HUD/Controls/ActionButton";
    // Hidden first, so that finding the player active at the end shows that the task brought it
    // back.
    hub->Enables_player(false);
    washer.startwasing();
    const auto& prompts = qmtest::kWashingPrompts;
    for (const qmtest::WashingPrompt& p : prompts) {
        SCOPED_TRACE(p.text);
        // Checks 0.1 s before the delay and 0.1 s after it. No time passes between a press and the
        // next round of the loop, so each delay is counted from the press before it, and the first
        // from startwasing.
        seconds(p.delay - 0.1f);
        EXPECT_FALSE(active(button)) << "no prompt before its delay";
        seconds(0.2f);
        EXPECT_TRUE(active(button));
        EXPECT_EQ(briefing(), p.text);
        EXPECT_TRUE(shown());
        // By the last prompt the view must have moved from the room to the machine.
        if (p.text == std::end(prompts)[-1].text) {
            EXPECT_FALSE(active("Laundry/RoomCamera"));
            EXPECT_TRUE(active("Laundry/MachineCamera"));
        }
        ASSERT_TRUE(ui::click(button));
        EXPECT_FALSE(active(button)) << "the press hides the button";
        // The three presses are told apart by their prompt: the first opens the machine, the
        // second puts the dirty clothes in and starts the wash, and the third closes it. Each
        // effect is expected at once, without a frame in between.
        if (p.text == prompts[0].text) {
            EXPECT_TRUE(machine.GetBool("open"));
        }
        if (p.text == prompts[1].text) {
            EXPECT_TRUE(active("Laundry/WashingMachine/DirtyClothes"));
            EXPECT_TRUE(machine.GetBool("wash"));
        }
        if (p.text == prompts[2].text) {
            EXPECT_FALSE(machine.GetBool("open"));
        }
    }
    CanvasGroup& cover = get<CanvasGroup>("FaderCanvas/Cover");
    // Time now runs from the last press: 0.9 s here, 1.1 s after the next wait and 2.1 s after the
    // third.
    seconds(0.9f);
    EXPECT_FALSE(cover.blocksRaycasts) << "no fade before a second has passed";
    seconds(0.2f);
    EXPECT_TRUE(cover.blocksRaycasts) << "the fade starts one second after the start press";
    EXPECT_FALSE(active("Laundry/MachineCamera"));
    // At 1.1 s the fade has begun but the clean clothes are not out yet. They appear by 2.1 s,
    // together with the player and the closing message.
    EXPECT_FALSE(active("Laundry/WashingMachine/CleanClothes"));
    seconds(1.f);
    EXPECT_TRUE(active("Laundry/WashingMachine/CleanClothes"));
    EXPECT_TRUE(active("Player"));
    EXPECT_EQ(briefing(), "Now pick these clothes.");
    EXPECT_TRUE(shown());
}

TEST_F(LevelsTest, LightsSwitchLeavesTheLastChosenLightingAndSkybox) {
    auto& lights = get<switchlights>("Lights");
    auto& lighting = engine->service<Lighting>();
    struct Case {
        std::vector<bool> clicks;
        const char* color;
        const char* sky;
    };
    // The second and third rows click twice in opposite orders, so a switch that only worked in
    // one direction, or kept its first choice, would fail.
    for (const Case& c : std::vector<Case>{{{true}, "LitColor", "LitSky"},
                                           {{true, false}, "EveningColor", "EveningSky"},
                                           {{false, true}, "LitColor", "LitSky"}}) {
        for (bool v : c.clicks)
            call(lights, "onclick", [&] {
                Value x;
                x.b = v;
                return x;
            }());
        SCOPED_TRACE(c.sky);
        EXPECT_EQ(lights.check, c.clicks.back());
        // Still a single lightmap after two clicks: a choice replaces the one before and is not
        // added to it.
        ASSERT_EQ(lighting.lightmaps.size(), 1u);
        EXPECT_EQ(lighting.lightmaps[0].lightmapColor.name, c.color);
        // Swaps the five letters of Color for Dir, so LitColor expects LitDir and the two maps
        // must come from the same set.
        EXPECT_EQ(lighting.lightmaps[0].lightmapDir.name,
                  std::string(c.color).replace(std::string(c.color).find("Color"), 5, "Dir"));
        ASSERT_NE(lighting.skybox, nullptr);
        EXPECT_EQ(lighting.skybox->name(), c.sky);
    }
}

TEST_F(LevelsTest, TunerShowsFiveChannelsThenHidesItsUiAndStartsTheCutsceneHalfASecondLater) {
    auto& tv = get<tune_your_chaneel>("Television");
    const std::vector<const char*> channels = {"News", "Weather", "Cartoons", "Football",
                                               "FamilyFilm"};
    EXPECT_EQ(tv.videoplayer->clip.name, "Static") << "clip 0 first";
    for (std::size_t i = 0; i < channels.size(); ++i) {
        // The button has to be there before each of the five presses, the last included; it goes
        // only with the fifth.
        EXPECT_TRUE(active("HUD/ChannelButton"));
        ASSERT_TRUE(ui::click("HUD/ChannelButton"));
        // The list leaves out clip 0, so i = 0 is the first press: it shows News and the number
        // reads 1.
        EXPECT_EQ(tv.videoplayer->clip.name, channels[i]);
        EXPECT_EQ(get<Text>("HUD/ChannelText").text, std::to_string(i + 1));
    }
    EXPECT_FALSE(active("HUD/ChannelButton"));
    EXPECT_FALSE(active("HUD/TuneHint"));
    EXPECT_FALSE(active("HUD/TuneTitle"));
    // The camera stays on when the tuning UI goes and is switched off only along with the start of
    // the cutscene.
    EXPECT_TRUE(active("Television/TvCamera"));
    // The checks at 0.4 s and 0.6 s after the last press enclose the half-second delay.
    seconds(0.4f);
    EXPECT_FALSE(active("TvCutscene"));
    seconds(0.2f);
    EXPECT_TRUE(active("TvCutscene"));
    EXPECT_FALSE(active("Television/TvCamera"));
}

TEST_F(LevelsTest, TunerWithTooFewClipsKeepsTheScreenAndSaysWhatToAdd) {
    auto& tv = get<tune_your_chaneel>("Television");
    // Leaves clips 0 to 2. Presses 1 and 2 find theirs, while presses 3 to 5 find none, so the
    // screen stays on clip 2 and the channel number still counts up to 5.
    tv.clips.resize(3);
    for (int i = 0; i < 5; ++i)
        tv.selectvedio();
    EXPECT_EQ(tv.videoplayer->clip.name, tv.clips[2].name);
    EXPECT_EQ(get<Text>("HUD/ChannelText").text, "5");
    // The warning names index 3, the first one past the shortened list.
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no clip 3 (it has 3)"));
    seconds(0.6f);
    EXPECT_TRUE(active("TvCutscene")) << "tuning still ends in the cutscene";
}

TEST_F(LevelsTest, WheelsSpinPerFrameAndTheHiddenObjectHidesItself) {
    const float before = object("Car/WheelFL").transform().localEulerAngles().x;
    frames(5);
    // Five frames at 6 degrees give 30. Comparing rotations and not x angles avoids trouble at the
    // wrap: from 350 the sum is 380, which is the same turn as 20.
    const Quaternion expected = Quaternion::euler(before + 30, 0, 0);
    EXPECT_LT(Quaternion::angle(object("Car/WheelFL").transform().localRotation(), expected), 0.01f)
        << "6 degrees a frame";
    EXPECT_FALSE(active("HiddenUntilNeeded"));
}

TEST_F(LevelsTest, CollidersAreGeneratedForRenderedObjectsWithoutOneAndRemovedAgain) {
    // The component removes itself during this call, so no reference to it may be used afterwards.
    call(get<GenerateColliders>("Furniture"), "GanerateColliders");
    EXPECT_NE(object("Furniture/Table").getComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(object("Furniture/Cupboard").getComponent<MeshCollider>(), nullptr) << "it has a box";
    EXPECT_EQ(object("Furniture/PackedAway").getComponent<MeshCollider>(), nullptr) << "inactive";
    // The count must be exactly one, so a second pass over the table would be noticed.
    EXPECT_EQ(log.count("Add MeshCollider To Object Named Table"), 1);
    EXPECT_FALSE(log.contains("Named Cupboard"));
    EXPECT_EQ(object("Furniture").getComponent<GenerateColliders>(), nullptr) << "removes itself";

    // A new component is needed because the first is gone. Asking for the base type Collider
    // afterwards shows that the cupboard's own box went too, not only the generated mesh collider.
    auto& remover = object("Furniture").addComponent<GenerateColliders>();
    remover.RemoveColliders();
    EXPECT_TRUE(object("Furniture").getComponentsInChildren<Collider>().empty());
    EXPECT_EQ(object("Furniture").getComponent<GenerateColliders>(), nullptr);
}

} // namespace
