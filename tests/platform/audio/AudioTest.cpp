#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/AssetDatabase.h"
#include "platform/core/Find.h"
#include "support/EngineFixture.h"

#include <fstream>

using namespace platform;

namespace {

class Audio : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerAudioTypes();
        std::filesystem::create_directories(assets.path() / "sounds");
        write("sounds/click.sound.json", R"({ "length": 0.5 })");
        write("sounds/music.sound.json", R"({ "length": 2, "file": "sounds/music.ogg" })");
        write("sounds/music.ogg", "ogg");
    }
    std::filesystem::path assetsDir() const override { return assets.path(); }

    void write(const std::string& path, const std::string& text) {
        std::ofstream(assets.path() / path) << text;
    }
    Scene* load(const std::string& json) {
        write("UI.scene.json", json);
        auto r = engine->scenes().loadNow((assets.path() / "UI.scene.json").string(),
                                          LoadSceneMode::Additive);
        errors.clear();
        for (const auto& e : r.errors)
            errors += e + "\n";
        return r.scene;
    }
    AudioClip clip(const std::string& path) {
        std::string error;
        auto c = loadAudioClip(path, error);
        EXPECT_TRUE(c) << error;
        return c.value_or(AudioClip{});
    }
    const std::vector<PlayedSound>& played() { return engine->service<AudioOutput>().played(); }

    qmtest::TempDir assets;
    std::string errors;
};

const char* const kSounds = R"({ "scene": "UI", "objects": [
  { "name": "Sounds", "children": [
    { "name": "Music", "components": [ { "type": "AudioSource", "clip": { "asset": "sounds/music.sound.json" },
        "loop": true, "volume": 0.5 } ] },
    { "name": "Click", "components": [ { "type": "AudioSource", "clip": { "asset": "sounds/click.sound.json" },
        "playOnAwake": false, "mute": true } ] } ] } ] })";

TEST_F(Audio, PlayOnAwakeSourcesStartWithTheSceneAndAgainWhenSwitchedBackOn) {
    ASSERT_TRUE(load(kSounds)) << errors;
    frames(1);
    ASSERT_EQ(played().size(), 1u);
    const PlayedSound& first = played()[0];
    EXPECT_EQ(first.clip, "music");
    EXPECT_EQ(first.clipPath, "sounds/music.sound.json");
    EXPECT_EQ(first.source, "Sounds/Music");
    EXPECT_EQ(first.frame, 0);
    EXPECT_FLOAT_EQ(first.volume, 0.5f);
    EXPECT_TRUE(first.loop);

    auto& music = *findGameObject("Sounds/Music")->getComponent<AudioSource>();
    GameObject& sounds = *findGameObject("Sounds");
    frames(600);
    EXPECT_TRUE(music.isPlaying());
    sounds.SetActive(false);
    EXPECT_FALSE(music.isPlaying());
    frames(3);
    sounds.SetActive(true);
    EXPECT_TRUE(music.isPlaying());
    frames(1);
    ASSERT_EQ(played().size(), 2u);
    EXPECT_EQ(played()[1].frame, 604);
}

TEST_F(Audio, ASoundStoppedInTheFrameThatStartedItIsNeverHeard) {
    ASSERT_TRUE(load(kSounds)) << errors;
    GameObject& sounds = *findGameObject("Sounds");
    auto& click = *findGameObject("Sounds/Click")->getComponent<AudioSource>();
    sounds.SetActive(false);
    frames(1);
    EXPECT_TRUE(played().empty());

    sounds.SetActive(true);
    click.play();
    click.play();
    frames(1);
    ASSERT_EQ(played().size(), 2u) << "a restart in the same frame is heard once";
    EXPECT_EQ(played()[0].clip, "music");
    EXPECT_EQ(played()[1].clip, "click");
}

TEST_F(Audio, AClipEndsAfterItsLengthOnTheUnscaledClock) {
    ASSERT_TRUE(load(kSounds)) << errors;
    auto& click = *findGameObject("Sounds/Click")->getComponent<AudioSource>();
    EXPECT_FALSE(click.isPlaying());
    engine->time().timeScale = 0;
    click.play();
    frames(1);
    EXPECT_FLOAT_EQ(played().back().volume, 0) << "muted";
    frames(28);
    EXPECT_TRUE(click.isPlaying());
    frames(1);
    EXPECT_FALSE(click.isPlaying());

    click.play();
    frames(10);
    click.stop();
    EXPECT_FALSE(click.isPlaying());
}

TEST_F(Audio, OneShotsSoundOverTheClipWithoutReplacingIt) {
    ASSERT_TRUE(load(kSounds)) << errors;
    auto& click = *findGameObject("Sounds/Click")->getComponent<AudioSource>();
    click.mute = false;
    click.playOneShot(clip("sounds/music.sound.json"), 0.5f);
    EXPECT_EQ(click.clip.name, "click");
    EXPECT_TRUE(click.isPlaying());
    frames(1);
    const PlayedSound& shot = played().back();
    EXPECT_EQ(shot.clip, "music");
    EXPECT_TRUE(shot.oneShot);
    EXPECT_FALSE(shot.loop);
    EXPECT_FLOAT_EQ(shot.volume, 0.5f);
    frames(118);
    EXPECT_TRUE(click.isPlaying());
    frames(1);
    EXPECT_FALSE(click.isPlaying());
}

TEST_F(Audio, SourcesThatCannotPlaySaySoAndRecordNothing) {
    ASSERT_TRUE(load(kSounds)) << errors;
    auto& click = *findGameObject("Sounds/Click")->getComponent<AudioSource>();
    click.setEnabled(false);
    click.play();
    EXPECT_TRUE(log.contains(
        LogLevel::Warning,
        "Play on Sounds/Click ignored: the audio source is disabled or its object is inactive"));
    click.setEnabled(true);
    click.clip = {};
    click.play();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Play on Sounds/Click ignored: no clip is set"));
    EXPECT_FALSE(click.isPlaying());
    frames(1);
    EXPECT_EQ(played().size(), 1u);
}

TEST_F(Audio, SceneOperationsPlayAndStop) {
    ASSERT_TRUE(load(R"({ "scene": "UI", "objects": [
      { "id": "s", "name": "Click", "components": [ { "type": "AudioSource", "playOnAwake": false,
          "clip": { "asset": "sounds/click.sound.json" } } ] } ] })"))
        << errors;
    const TypeInfo* type = types::find("AudioSource");
    ASSERT_TRUE(type);
    auto& source = *findGameObject("Click")->getComponent<AudioSource>();
    type->findMethod("Play")->invoke(source, {});
    EXPECT_TRUE(source.isPlaying());
    type->findMethod("Stop")->invoke(source, {});
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(type->findReadable("isPlaying")->print(source), "false");
}

struct BadClip {
    const char* text;
    const char* error;
};
void PrintTo(const BadClip& c, std::ostream* os) {
    *os << c.text;
}

class BadClips : public Audio, public ::testing::WithParamInterface<BadClip> {};

TEST_P(BadClips, AreReportedAtTheFieldWithTheirCause) {
    write("sounds/bad.sound.json", GetParam().text);
    EXPECT_FALSE(load(R"({ "scene": "UI", "objects": [ { "name": "S", "components": [
        { "type": "AudioSource", "clip": { "asset": "sounds/bad.sound.json" } } ] } ] })"));
    EXPECT_NE(errors.find("/objects/0/components/0/clip: "), std::string::npos) << errors;
    EXPECT_NE(errors.find(GetParam().error), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadClips,
    ::testing::Values(
        BadClip{"{", "invalid JSON"}, BadClip{"[1]", "expected an object"},
        BadClip{"{}",
                "bad.sound.json:/length: must be the clip's length in seconds, a number above 0"},
        BadClip{R"({ "length": 0 })", "/length: must be the clip's length"},
        BadClip{R"({ "length": "2" })", "/length: must be the clip's length"},
        BadClip{R"({ "length": 1, "volume": 1 })", "bad.sound.json:/volume: unknown key"},
        BadClip{R"({ "length": 1, "file": "../x.ogg" })",
                "/file: must be the path of a sound file inside"},
        BadClip{R"({ "length": 1, "file": "sounds/none.ogg" })",
                "/file: no sound file at assets/sounds/none.ogg"}));

TEST_F(Audio, ClipsAreSoundFilesByName) {
    write("sounds/click.json", R"({ "length": 1 })");
    std::string error;
    EXPECT_FALSE(loadAudioClip("sounds/click.json", error));
    EXPECT_EQ(
        error,
        "sounds/click.json: a sound clip is a file <name>.sound.json inside the assets folder");
    EXPECT_FALSE(loadAudioClip("../sounds/click.sound.json", error));

    const auto& validators = assetValidators();
    ASSERT_TRUE(validators.contains(".sound.json"));
    write("sounds/bad.sound.json", "{}");
    EXPECT_TRUE(
        validators.at(".sound.json")(engine->assets(), assets.path() / "sounds/click.sound.json")
            .empty());
    const auto errors =
        validators.at(".sound.json")(engine->assets(), assets.path() / "sounds/bad.sound.json");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bad.sound.json:/length: must be"), std::string::npos) << errors[0];
}

TEST_F(Audio, AMissingClipAssetIsReported) {
    EXPECT_FALSE(load(R"({ "scene": "UI", "objects": [ { "name": "S", "components": [
        { "type": "AudioSource", "clip": { "asset": "sounds/none.sound.json" } } ] } ] })"));
    EXPECT_NE(
        errors.find("/objects/0/components/0/clip: no sound clip at assets/sounds/none.sound.json"),
        std::string::npos)
        << errors;
}

} // namespace
