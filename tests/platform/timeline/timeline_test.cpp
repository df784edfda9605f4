#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/timeline/CustomTrack.h"
#include "platform/timeline/PlayableDirector.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace platform {
namespace {

std::shared_ptr<const TimelineAsset> parse(const char* text) {
    auto load =
        parseTimeline(Json::parse(text), "timelines/Test.timeline.json", "Test.timeline.json");
    EXPECT_TRUE(load.errors.empty()) << (load.errors.empty() ? "" : load.errors.front());
    return load.asset;
}

TEST(TimelineAsset, ErrorsNameThePointer) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({ "duration": 0 })", "Test.timeline.json:/duration: must be greater than 0"},
        {R"({ "duration": 1, "tracks": [ { "kind": "Spin", "streamName": "A" } ] })",
         "Test.timeline.json:/tracks/0/kind: unknown value \"Spin\""},
        {R"({ "duration": 1, "tracks": [ { "kind": "Activation" } ] })",
         "Test.timeline.json:/tracks/0/streamName: a track needs a stream name"},
        {R"({ "duration": 1, "tracks": [ { "kind": "Activation", "streamName": "A",
             "clips": [ { "start": 1, "end": 0.5 } ] } ] })",
         "Test.timeline.json:/tracks/0/clips/0: a clip must not end before it starts"},
        {R"({ "duration": 1, "tracks": [ { "kind": "CameraShot", "streamName": "Camera",
             "clips": [ { "start": 0, "end": 1 } ] } ] })",
         "Test.timeline.json:/tracks/0/clips/0: a camera shot needs \"camera\""},
        {R"({ "duration": 1, "tracks": [ { "kind": "Transform", "streamName": "A",
             "keys": [ { "time": 1 }, { "time": 0 } ] } ] })",
         "Test.timeline.json:/tracks/0/keys/1: keys must be in time order"},
        {R"({ "duration": 1, "loop": true })", "Test.timeline.json:/loop: unknown field \"loop\""},
    };
    for (const Case& c : cases) {
        const auto load = parseTimeline(Json::parse(c.json), "t", "Test.timeline.json");
        EXPECT_EQ(load.asset, nullptr) << c.json;
        ASSERT_FALSE(load.errors.empty()) << c.json;
        EXPECT_THAT(load.errors.front(), ::testing::HasSubstr(c.error));
    }
}

TEST(TimelineAsset, TransformKeysInterpolateAndHoldAtTheEnds) {
    const std::vector<TransformKey> keys = {{1, {0, 0, 0}, Quaternion::identity},
                                            {3, {4, 0, 0}, Quaternion::euler(0, 90, 0)}};
    EXPECT_FLOAT_EQ(sampleKeys(keys, 0).position.x, 0);
    EXPECT_FLOAT_EQ(sampleKeys(keys, 2).position.x, 2);
    EXPECT_NEAR(sampleKeys(keys, 2).rotation.eulerAngles().y, 45, 1e-3f);
    EXPECT_FLOAT_EQ(sampleKeys(keys, 9).position.x, 4);
}

class DirectorTest : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        stage = &engine->createGameObject("Stage");
        prop = &engine->createGameObject("Prop");
        prop->SetActive(false);
        director = &stage->addComponent<PlayableDirector>();
        director->playableAsset = parse(R"({ "duration": 2, "tracks": [
          { "kind": "Activation", "streamName": "Prop", "clips": [ { "start": 0.5, "end": 1.5 } ],
            "postPlayback": "Active" },
          { "kind": "Transform", "streamName": "Prop",
            "keys": [ { "time": 0, "position": [0, 0, 0] }, { "time": 2, "position": [2, 0, 0] } ] },
          { "kind": "Marker", "streamName": "Signals",
            "markers": [ { "time": 0, "name": "Begin" }, { "time": 1, "name": "Middle" } ] } ] })");
        director->SetGenericBinding("Prop", prop);
        for (const char* name : {"Begin", "Middle"}) {
            TimelineSignal s;
            s.name = name;
            s.reaction.AddListener([this, n = std::string(name)] { fired.push_back(n); });
            director->m_Signals.push_back(std::move(s));
        }
    }
    GameObject *stage = nullptr, *prop = nullptr;
    PlayableDirector* director = nullptr;
    std::vector<std::string> fired;
};

TEST_F(DirectorTest, TracksFollowTheTimeAndMarkersFireOnce) {
    director->Play();
    EXPECT_EQ(director->state(), PlayState::Playing);
    EXPECT_THAT(fired, ::testing::ElementsAre("Begin")) << "time 0 is evaluated at once";
    EXPECT_FALSE(prop->activeSelf());
    frames(45, 1.f / 60); // 0.75 s
    EXPECT_TRUE(prop->activeSelf());
    EXPECT_NEAR(prop->transform().position().x, 0.75f, 1e-4f);
    frames(30, 1.f / 60); // 1.25 s
    EXPECT_THAT(fired, ::testing::ElementsAre("Begin", "Middle"));
    frames(30, 1.f / 60); // 1.75 s: after the clip
    EXPECT_FALSE(prop->activeSelf());
    frames(30, 1.f / 60); // past the end: stopped, post-playback applied
    EXPECT_EQ(director->state(), PlayState::Paused);
    EXPECT_TRUE(prop->activeSelf());
    EXPECT_FLOAT_EQ(prop->transform().position().x, 2) << "the end itself is evaluated";
}

TEST_F(DirectorTest, AJumpSkipsTheMarkersInBetweenAndIsClamped) {
    director->Play();
    director->setTime(1.5);
    frames(1);
    EXPECT_THAT(fired, ::testing::ElementsAre("Begin"));
    director->setTime(99);
    EXPECT_DOUBLE_EQ(director->time(), 2);
}

TEST_F(DirectorTest, WrapModesAtTheEnd) {
    struct Case {
        DirectorWrapMode mode;
        PlayState state;
        double time;
        int begins;
    };
    const Case cases[] = {{DirectorWrapMode::Hold, PlayState::Playing, 2, 1},
                          {DirectorWrapMode::Loop, PlayState::Playing, 0.5, 2},
                          {DirectorWrapMode::None, PlayState::Paused, 0, 1}};
    for (const Case& c : cases) {
        fired.clear();
        director->extrapolationMode = c.mode;
        director->Play();
        director->advance(2.5);
        EXPECT_EQ(director->state(), c.state) << enumName(c.mode);
        EXPECT_NEAR(director->time(), c.time, 1e-9) << enumName(c.mode);
        EXPECT_EQ(std::count(fired.begin(), fired.end(), "Begin"), c.begins) << enumName(c.mode);
        director->Stop();
    }
}

TEST_F(DirectorTest, CameraShotsRaiseTheirCameraOnTheBoundBrainAndGiveItBack) {
    GameObject& rendering = engine->createGameObject("Main Camera");
    rendering.addComponent<Camera>();
    auto& brain = rendering.addComponent<CameraBrain>();
    GameObject& shotObject = engine->createGameObject("Shot");
    auto& shot = shotObject.addComponent<VirtualCamera>();
    shot.m_Priority = 3;
    shotObject.SetActive(false);
    director->playableAsset = parse(R"({ "duration": 1, "tracks": [ { "kind": "CameraShot",
      "streamName": "Camera", "clips": [ { "start": 0, "end": 0.5, "camera": "Shot" } ] } ] })");
    director->SetGenericBinding("Shot", &shot);
    director->Play();
    EXPECT_FALSE(shotObject.activeSelf()) << "without a brain bound the shots are silent";
    director->Stop();
    director->SetGenericBinding("Camera", &brain);
    director->Play();
    EXPECT_TRUE(shotObject.activeSelf());
    EXPECT_GT(shot.m_Priority, 100);
    frames(2);
    EXPECT_EQ(brain.activeVirtualCamera(), &shot);
    director->advance(0.6);
    EXPECT_FALSE(shotObject.activeSelf());
    EXPECT_EQ(shot.m_Priority, 3);
}

TEST_F(DirectorTest, SwitchingTheDirectorOffStopsIt) {
    director->Play();
    stage->SetActive(false);
    EXPECT_EQ(director->state(), PlayState::Paused);
    EXPECT_TRUE(prop->activeSelf()) << "the post-playback state applies on stop";
}

// A track type of the test's own: it reads a number and notes what the director asks of it.
struct Notes {
    std::vector<std::string> lines;
};
Notes& notes() {
    static Notes n;
    return n;
}
class ProbeTrack final : public CustomTrack {
public:
    explicit ProbeTrack(int n) : n_(n) {}
    void start(const Resolver& resolve) override {
        Object* o = resolve("Target");
        notes().lines.push_back("start " + std::to_string(n_) + " " + (o ? o->name() : "none"));
    }
    void evaluate(Object* bound, double t) override {
        notes().lines.push_back((bound ? bound->name() : "none") + " at " +
                                std::to_string(static_cast<int>(t * 10)));
    }

private:
    int n_;
};

TEST_F(DirectorTest, CustomTracksAreReadByTheirTypeAndPlayedWithTheBindings) {
    registerCustomTrack("Probe", [](const Json& data, ReadContext& ctx) {
        int n = 0;
        if (!data.is_object() || !data.contains("n"))
            ctx.error("needs \"n\"");
        else
            FieldCodec<int>::read(n, data["n"], ctx);
        return std::unique_ptr<CustomTrack>(std::make_unique<ProbeTrack>(n));
    });
    const auto bad = parseTimeline(Json::parse(R"({ "duration": 1, "tracks": [
      { "kind": "Custom", "type": "Probe", "streamName": "A", "data": { "n": "two" } },
      { "kind": "Custom", "type": "Nope", "streamName": "B" } ] })"),
                                   "t", "T.timeline.json");
    ASSERT_EQ(bad.errors.size(), 2u);
    EXPECT_THAT(bad.errors[0],
                ::testing::HasSubstr("T.timeline.json:/tracks/0/data: expected an integer"));
    EXPECT_THAT(
        bad.errors[1],
        ::testing::HasSubstr("T.timeline.json:/tracks/1/type: unknown custom track type \"Nope\""));

    director->playableAsset = parse(R"({ "duration": 1, "tracks": [
      { "kind": "Custom", "type": "Probe", "streamName": "Prop", "data": { "n": 2 } } ] })");
    director->SetGenericBinding("Target", stage);
    notes().lines.clear();
    director->Play();
    director->advance(0.5);
    EXPECT_THAT(notes().lines, ::testing::ElementsAre("start 2 Stage", "Prop at 0", "Prop at 5"));
}

} // namespace
} // namespace platform
