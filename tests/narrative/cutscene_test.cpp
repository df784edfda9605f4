/*
 * Plays the demo story's cutscene in a running engine and checks what it takes from the game and
 * what it gives back. The fixture loads the scene, steps it and keeps pointers to the objects that
 * the tests share. A test then starts playback through the controller or the manager, steps
 * frames, and compares the player, camera brain, skip button and timeline with what it expects.
 * Changes to the asset or the events come before playback starts. One test needs no scene and
 * parses timeline JSON directly.
 */
#include "camera/CameraManager.h"
#include "core/UIManager.h"
#include "interaction/SceneFixture.h"
#include "narrative/Cutscene.h"
#include "narrative/DialogueManager.h"
#include "platform/camera/CameraBrain.h"
#include "platform/ik/FootGrounder.h"
#include "platform/ik/LookAtIK.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/ui/Button.h"
#include "platform/ui/Click.h"

#include <gtest/gtest.h>
#include <string>

using namespace platform;

namespace {

// The story demo: its cutscene binds the player's model and the brain, shows skip and starts the
// focus shot at its end.
class CutsceneTest : public qmtest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The base set-up has to run first, because the load goes through its engine. If the load
        // fails, the ASSERT ends SetUp and GoogleTest skips the test body, so no test runs on the
        // null pointers below.
        auto r = engine->scenes().loadNow(
            std::string(QM_SOURCE_DIR) + "/assets/demo/Story.scene.json", LoadSceneMode::Additive);
        ASSERT_TRUE(r.ok());
        story = r.scene;
        frames(2);
        manager = AS::TimelineManager::Instance();
        controller = get<AS::TimelineController>("CutsceneController");
        director = get<PlayableDirector>("Cutscene");
        events = get<AS::TimelineEvents>("Cutscene");
        skip = get<Button>("HUD/CutsceneSkip");
        brain = get<CameraBrain>("Main Camera");
        input = get<AS::ControllerInputManager>("Player");
    }
    template <class T> T* get(const char* path) const {
        GameObject* go = story->find(path);
        return go ? go->getComponent<T>() : nullptr;
    }
    Scene* story = nullptr;
    AS::TimelineManager* manager = nullptr;
    AS::TimelineController* controller = nullptr;
    PlayableDirector* director = nullptr;
    AS::TimelineEvents* events = nullptr;
    Button* skip = nullptr;
    CameraBrain* brain = nullptr;
    AS::ControllerInputManager* input = nullptr;
};

TEST_F(CutsceneTest, ACutsceneTakesTheGameAndGivesItBackWhereTheTimelineLeftThePlayer) {
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(skip->gameObject().activeSelf()) << "hidden at initialisation";
    // The player's parts are looked up before Play, which detaches the model: from then on the
    // path "Player/Model" no longer leads to it, while these references stay good.
    Transform& root = story->find("Player")->transform();
    Transform& model = story->find("Player/Model")->transform();
    auto* modelAnimator = get<Animator>("Player/Model");
    auto* grounder = get<FootGrounder>("Player/Model");
    controller->Play();
    EXPECT_TRUE(manager->IsTimelinePlaying);
    EXPECT_EQ(director->GetGenericBinding("Player"), modelAnimator);
    EXPECT_EQ(director->GetGenericBinding("Camera"), brain);
    EXPECT_EQ(model.parent(), nullptr) << "the model is handed to the timeline";
    EXPECT_FALSE(grounder->enabled());
    EXPECT_FALSE(get<LookAtIK>("Player")->enabled());
    EXPECT_EQ(get<Animator>("Player")->runtimeAnimatorController, nullptr);
    EXPECT_EQ(brain->m_UpdateMethod, UpdateMethod::SmartUpdate);
    EXPECT_TRUE(skip->gameObject().activeSelf());
    EXPECT_FALSE(input->CanControl);
    EXPECT_TRUE(story->find("Cutscene/Cameras")->activeSelf());
    frames(60);
    EXPECT_NEAR(root.position().x, model.position().x, 1e-4f) << "the root follows the model";
    // With the 60 frames above this makes 390, which passes 6 s only if a default frame is longer
    // than about 0.0154 s. A shorter default step would need a larger count here.
    frames(330); // past the 6 s end
    EXPECT_FALSE(manager->IsTimelinePlaying);
    EXPECT_FALSE(story->find("Cutscene")->activeSelf());
    EXPECT_FALSE(story->find("Cutscene/Cameras")->activeSelf());
    EXPECT_EQ(model.parent(), &root);
    EXPECT_NEAR(model.position().x, 1.5f, 1e-3f);
    EXPECT_NEAR(root.position().z, 4, 0.05f) << "the player stands where the timeline left it";
    ASSERT_NE(get<Animator>("Player")->runtimeAnimatorController, nullptr);
    EXPECT_EQ(get<Animator>("Player")->runtimeAnimatorController->path(),
              "animators/Player.animator.json");
    EXPECT_TRUE(grounder->enabled());
    EXPECT_TRUE(get<LookAtIK>("Player")->enabled());
    EXPECT_EQ(brain->m_UpdateMethod, UpdateMethod::FixedUpdate);
    EXPECT_FALSE(skip->gameObject().activeSelf());
    EXPECT_TRUE(story->find("Salt")->activeSelf()) << "the 3 s marker fired";
    EXPECT_TRUE(story->find("SaltCamera")->activeSelf()) << "the end event started the focus shot";
}

TEST_F(CutsceneTest, SkipJumpsToATenthBeforeTheEndAndTheEndStillHappens) {
    // The edits go into a copy, because playableAsset is a shared pointer and other holders of the
    // same asset would see them. The copy must be in place before Play.
    auto asset = std::make_shared<TimelineAsset>(*director->playableAsset);
    // A length of 12 s shows that the skip works from the asset in use: it must land at 11.9 s,
    // where a time fixed for the 6 s timeline would give 5.9.
    asset->duration = 12;
    asset->tracks[0].clips[0].end = 12;
    director->playableAsset = asset;
    controller->Play();
    frames(10);
    skip->onClick.Invoke();
    // The tenth is a float widened to double, about 1.5e-9 more than 0.1. EXPECT_DOUBLE_EQ allows
    // only 4 units in the last place, so writing 12 - 0.1 here would fail.
    EXPECT_DOUBLE_EQ(director->time(), 12 - static_cast<double>(0.1f));
    // Eight frames have to cover the last 0.1 s, so a frame must be longer than 0.0125 s.
    frames(8);
    EXPECT_FALSE(manager->IsTimelinePlaying);
    EXPECT_FALSE(skip->gameObject().activeSelf());
    EXPECT_TRUE(story->find("SaltCamera")->activeSelf()) << "the end event ran";
}

TEST_F(CutsceneTest, WithoutSkipAbleTheButtonNeverShows) {
    events->SkipAble = false;
    controller->Play();
    // The button is checked after each frame, since a look at the end alone would miss a short
    // flash. 400 frames go past the 390 that the first test needs to see the cutscene end, so the
    // ending is covered too.
    for (int i = 0; i < 400; ++i) {
        frames(1);
        ASSERT_FALSE(skip->gameObject().activeSelf()) << "frame " << i;
    }
}

TEST_F(CutsceneTest, ASecondCutsceneTakesTheSkipButton) {
    GameObject& other = engine->createGameObject("Other");
    auto& second = other.addComponent<PlayableDirector>();
    // Both directors play the same 6 s asset, so the time on each one tells which of them the skip
    // moved: the second jumps to 5.9 while the first has only the five frames behind it.
    second.playableAsset = director->playableAsset;
    manager->PlayFromTimelines(director);
    manager->PlayFromTimelines(&second);
    frames(5);
    skip->onClick.Invoke();
    EXPECT_NEAR(second.time(), 5.9, 1e-6);
    EXPECT_LT(director->time(), 1);
}

TEST_F(CutsceneTest, OnlyTheStreamsNamedPlayerAndCameraAreBound) {
    auto asset = std::make_shared<TimelineAsset>(*director->playableAsset);
    // Track 1 now has a name that is neither Player nor Camera. Its binding starts as an explicit
    // null, so a binding made by track position instead of stream name would show up below.
    asset->tracks[1].streamName = "Hero";
    director->playableAsset = asset;
    director->SetGenericBinding("Hero", nullptr);
    controller->PlayerSet();
    EXPECT_EQ(director->GetGenericBinding("Hero"), nullptr);
    EXPECT_EQ(director->GetGenericBinding("Camera"), brain);
    EXPECT_EQ(director->GetGenericBinding("Mom"), get<Animator>("Mom")) << "scene bindings stay";
}

TEST(CutsceneTracks, TheFollowerTrackReadsItsClipsFromTheTimeline) {
    // There is no fixture here, so the test registers the types itself before it parses a Custom
    // track that is named by its type.
    app::registerAllTypes();
    const auto good = parseTimeline(Json::parse(R"({ "duration": 4, "tracks": [
      { "kind": "Custom", "type": "NavMeshAgentControl", "streamName": "Follower",
        "data": { "clips": [ { "start": 0, "end": 2, "destination": "Door" } ] } } ] })"),
                                    "t", "T.timeline.json");
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(good.errors.empty()) << good.errors.front();
    // This clip also leaves out "end" and "destination", yet one error is expected: absent fields
    // pass, while an unknown one is reported with the path to it.
    const auto bad = parseTimeline(Json::parse(R"({ "duration": 4, "tracks": [
      { "kind": "Custom", "type": "NavMeshAgentControl", "streamName": "Follower",
        "data": { "clips": [ { "start": 0, "speed": 2 } ] } } ] })"),
                                   "t", "T.timeline.json");
    ASSERT_EQ(bad.errors.size(), 1u);
    EXPECT_EQ(bad.errors[0],
              "T.timeline.json:/tracks/0/data/clips/0/speed: unknown field \"speed\"");
}

TEST_F(CutsceneTest, AfterTheLevelIsCompleteNothingThatEndsGivesTheSkipLevelButtonBack) {
    frames(60); // the controls have faded in
    AS::UIManager::Instance()->MissionComplete();
    // Read after MissionComplete, so whatever that call pays is already in the figure and a later
    // rise would mean a second payment.
    const int coins = engine->settings().getInt("coin");
    get<AS::DialogueTrigger>("MomDialogue")->TriggerDialogue();
    for (int i = 0; i < 3; ++i)
        AS::DialogueManager::Instance()->DisplayNextSentence();
    controller->Play();
    // No frame runs between Play and the skip, so the jump has to work on a cutscene that has only
    // just started.
    skip->onClick.Invoke();
    frames(400); // the cutscene and the focus shot it starts both end
    EXPECT_FALSE(input->CanControl);
    EXPECT_FALSE(ui::click("HUD/Controls/SkipButton")) << "the skip-level button takes no touch";
    EXPECT_EQ(engine->settings().getInt("coin"), coins) << "the level is not paid twice";
}

} // namespace
