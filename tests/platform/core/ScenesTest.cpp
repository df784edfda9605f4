/*
 * Loads, unloads and links JSON scenes and prefabs through the engine's scene manager, using files
 * written to a temporary folder. The fixture constructor writes them before SetUp runs, and
 * registerRecorder() has to come before a load so that their "TestRecorder" entries can be
 * resolved. For a known scene, loadScene and loadSceneAsync return an operation that finishes as
 * frames run, whereas loadNow gives its result in the call. Tests follow the outcome through
 * loadedNames(), the find functions, calls() and the log.
 */
#include "Recorder.h"
#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/SceneManager.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <gmock/gmock.h>

using namespace platform;
using qmtest::calls;
using qmtest::Recorder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The temporary stream closes at the end of its statement, so the text is in the file when this
// returns. An existing file is replaced, which the broken-file test relies on to reuse one path.
void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

} // namespace

// A small assets folder of its own: a build list of three scenes and a prefab.
class Scenes : public qmtest::EngineFixture {
protected:
    // Runs before SetUp, so the build list and assets exist by the time the tests ask the engine
    // for them. A refers to "b", which comes later in First, and D is stored inactive under C; the
    // tests below depend on both.
    Scenes() {
        write(assets.path() / "build.json", R"({ "scenes": ["First", "Second", "Third"] })");
        write(assets.path() / "scenes/First.scene.json", R"({ "scene": "First", "objects": [
            { "id": "a", "name": "A", "components": [ { "type": "TestRecorder", "other": { "ref": "b" } } ] },
            { "id": "b", "name": "B", "position": [1, 2, 3], "components": [ { "type": "TestRecorder" } ] } ] })");
        write(assets.path() / "scenes/Second.scene.json", R"({ "scene": "Second", "objects": [
            { "id": "c", "name": "C", "tag": "Player", "components": [ { "type": "TestRecorder", "label": "second" } ],
              "children": [ { "id": "d", "name": "D", "active": false } ] },
            { "id": "crate", "prefab": "Crate", "position": [5, 0, 0] } ] })");
        write(assets.path() / "scenes/Third.scene.json",
              R"({ "scene": "Third", "objects": [ { "name": "E" } ] })");
        // The id "lid" belongs to the prefab's own file, so the reference has to be resolved anew
        // within an instance.
        write(assets.path() / "prefabs/Crate.prefab.json", R"({ "objects": [
            { "id": "root", "name": "Crate", "components": [ { "type": "TestRecorder", "spot": { "ref": "lid" } } ],
              "children": [ { "id": "lid", "name": "Lid" } ] } ] })");
    }
    void SetUp() override {
        EngineFixture::SetUp();
        qmtest::registerRecorder();
        calls().clear();
    }
    std::filesystem::path assetsDir() const override { return assets.path(); }
    // Joins the names in the order of the loaded list, so a comparison with "First,Second" checks
    // the load order as well.
    std::string loadedNames() const {
        std::string s;
        for (const auto& sc : engine->scenes().loaded())
            s += (s.empty() ? "" : ",") + sc->name();
        return s;
    }
    // Constructed before the constructor body, which already writes into it.
    qmtest::TempDir assets;
};

TEST_F(Scenes, BuildListGivesIndicesAndNames) {
    auto& sm = engine->scenes();
    EXPECT_EQ(sm.sceneCountInBuildSettings(), 3);
    EXPECT_EQ(sm.sceneNameAt(1), "Second");
    EXPECT_EQ(sm.buildIndexOf("Third"), 2);
    EXPECT_EQ(sm.buildIndexOf("Nope"), -1);
    // An unknown scene still returns an operation, already done and failed, so the caller can look
    // at it without running a frame.
    auto op = sm.loadScene("Nope");
    EXPECT_TRUE(op->isDone() && op->failed());
    EXPECT_TRUE(log.contains(LogLevel::Error, "'Nope' couldn't be loaded"));
}

TEST_F(Scenes, SingleLoadReplacesAdditiveAddsAtTheEndOfTheFrame) {
    auto& sm = engine->scenes();
    // This is a request: the loaded scenes stay as they are until the frame runs.
    sm.loadScene("First");
    EXPECT_EQ(loadedNames(), "Test");
    frames(1);
    EXPECT_EQ(loadedNames(), "First");
    EXPECT_EQ(sm.getSceneByName("First")->buildIndex(), 0);
    auto* a = findGameObject("A")->getComponent<Recorder>();
    EXPECT_EQ(a->other.get(), findGameObject("B")->getComponent<Recorder>());
    EXPECT_EQ(findGameObject("B")->transform().position(), Vector3(1, 2, 3));
    EXPECT_THAT(calls(), ElementsAre("A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"))
        << "every object of the file exists before the first Awake, woken in file order";

    // Index 1 is "Second" in the build list, counted from 0.
    sm.loadScene(1, LoadSceneMode::Additive);
    frames(1);
    EXPECT_EQ(loadedNames(), "First,Second");
    EXPECT_EQ(findGameObjectWithTag("Player")->name(), "C");
    EXPECT_EQ(findGameObject("C/D"), nullptr) << "D is inactive";
    // A prefab placed by a scene file keeps its name, with no "(Clone)" added, and takes its
    // position from the scene entry.
    GameObject* crate = findGameObject("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->transform().position(), Vector3(5, 0, 0));
    // The reference leads to the lid of this instance, its first child.
    EXPECT_EQ(crate->getComponent<Recorder>()->spot.get(),
              &crate->transform().getChild(0)->transform());

    auto unload = sm.unloadSceneAsync("First");
    frames(1);
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(loadedNames(), "Second");
}

TEST_F(Scenes, AsyncLoadHoldsAtNineTenthsUntilActivated) {
    auto op = engine->scenes().loadSceneAsync("Third", LoadSceneMode::Additive);
    EXPECT_FLOAT_EQ(op->progress(), 0);
    frames(1);
    // 0.9 marks a load that is not yet activated, so E can't be found. The next frame activates it
    // and progress reaches 1.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(findGameObject("E"), nullptr);
    frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1);
    EXPECT_NE(findGameObject("E"), nullptr);

    struct Waiter : Component {
        bool resumed = false;
        // The operation is taken by value so that the coroutine frame holds its own share of it
        // while suspended.
        Task wait(std::shared_ptr<SceneOperation> op) {
            co_await op;
            resumed = true;
        }
    };
    auto& w = engine->createGameObject("w").addComponent<Waiter>();
    w.StartCoroutine(w.wait(engine->scenes().loadSceneAsync("Second", LoadSceneMode::Additive)));
    // The load takes two frames, as it did above. The waiter is resumed in the frame after the
    // operation is done, which is the third.
    frames(2);
    EXPECT_FALSE(w.resumed);
    frames(1);
    EXPECT_TRUE(w.resumed);
}

TEST_F(Scenes, ABrokenFileNamesFileAndPointerOfEachErrorAndLoadsNothing) {
    // expected is matched as a part of the first error. It holds a JSON pointer to the bad value,
    // such as /objects/1/id for the second object. Text that can't be parsed has no pointer and
    // reports a byte position instead.
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({ "objects": [ { "name": "X" } )", "invalid JSON at byte"},
        {R"({ "objects": [ { "components": [ { "type": "Nope" } ] } ] })",
         ":/objects/0/components/0/type: unknown type \"Nope\""},
        {R"({ "objects": [ { "components": [ { "type": "TestRecorder", "sped": 2 } ] } ] })",
         ":/objects/0/components/0/sped: TestRecorder has no field \"sped\""},
        {R"({ "objects": [ { "components": [ { "type": "TestRecorder", "speed": "fast" } ] } ] })",
         ":/objects/0/components/0/speed: expected a number, found a string"},
        {R"({ "objects": [ { "id": "x", "components": [ { "type": "TestRecorder", "other": { "ref": "y" } } ] } ] })",
         ":/objects/0/components/0/other: no object with id \"y\" in this file"},
        {R"({ "objects": [ { "id": "x" }, { "id": "x" } ] })",
         ":/objects/1/id: duplicate id \"x\""},
        {R"({ "objects": [ { "nmae": "X" } ] })",
         ":/objects/0/nmae: unknown key \"nmae\" of an object"},
        {R"({ "objects": [ { "id": "x", "components": [ { "type": "TestRecorder", "other": { "ref": "x", "type": "Transform" } } ] } ] })",
         ":/objects/0/components/0/other: Transform is not a TestRecorder"},
        {R"({ "objects": [ { "prefab": "Missing" } ] })", ":/objects/0/prefab: prefab \"Missing\""},
    };
    for (const auto& c : cases) {
        write(assets.path() / "scenes/Broken.scene.json", c.json);
        // The same path is rewritten for each case, so content cached from the previous one must
        // be dropped before loading.
        engine->assets().clearCache();
        calls().clear();
        auto r = engine->scenes().loadNow((assets.path() / "scenes/Broken.scene.json").string(),
                                          LoadSceneMode::Additive);
        EXPECT_FALSE(r.ok()) << c.json;
        // Stops the test if there is no error, since front() on an empty vector is undefined.
        ASSERT_FALSE(r.errors.empty()) << c.json;
        EXPECT_THAT(r.errors.front(), HasSubstr("Broken.scene.json")) << c.json;
        EXPECT_THAT(r.errors.front(), HasSubstr(c.expected)) << c.json;
        EXPECT_TRUE(calls().empty()) << "nothing of a failed file is woken";
        // The load was additive, so the fixture's own scene has to remain, and nothing beside it.
        EXPECT_EQ(loadedNames(), "Test");
    }
}

TEST_F(Scenes, InstantiatedPrefabIsNamedAsACloneAndWoken) {
    // Creates and wakes the instance inside the call, in the fixture's scene; no frame is run
    // before the checks.
    GameObject* go = engine->instantiatePrefab("Crate");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "Crate(Clone)");
    EXPECT_EQ(go->scene(), scene);
    EXPECT_THAT(calls(), ElementsAre("Crate(Clone).Awake", "Crate(Clone).OnEnable"));
    // An unknown prefab gives a null pointer, so callers have to check the result before using it.
    EXPECT_EQ(engine->instantiatePrefab("Nope"), nullptr);
}

TEST_F(Scenes, ReferencesIntoAnotherLoadedSceneResolveByTheIdInItsFile) {
    write(assets.path() / "scenes/Linker.scene.json", R"({ "scene": "Linker", "objects": [
        { "name": "L", "components": [ { "type": "TestRecorder", "other": { "ref": "a", "scene": "First" } } ] } ] })");
    write(assets.path() / "scenes/BadLinker.scene.json", R"({ "scene": "BadLinker", "objects": [
        { "name": "L", "components": [ { "type": "TestRecorder", "other": { "ref": "zz", "scene": "First" } } ] } ] })");
    auto linker = (assets.path() / "scenes/Linker.scene.json").string();

    // A reference into a scene that isn't loaded does not fail the load; it stays empty and leaves
    // a warning.
    ASSERT_TRUE(engine->scenes().loadNow(linker, LoadSceneMode::Additive).ok());
    EXPECT_FALSE(findGameObject("L")->getComponent<Recorder>()->other)
        << "First is not loaded: empty";
    EXPECT_TRUE(log.contains(LogLevel::Warning, "scene \"First\" is not loaded"));

    // Loading First in the default single mode also removes the earlier Linker, so the L found
    // below is the new one.
    ASSERT_TRUE(engine->scenes().loadNow("First").ok());
    ASSERT_TRUE(engine->scenes().loadNow(linker, LoadSceneMode::Additive).ok());
    EXPECT_EQ(findGameObject("L")->getComponent<Recorder>()->other.get(),
              findGameObject("A")->getComponent<Recorder>());

    // First is loaded this time, so an id missing from it is an error that fails the load, not a
    // warning.
    auto bad = engine->scenes().loadNow((assets.path() / "scenes/BadLinker.scene.json").string(),
                                        LoadSceneMode::Additive);
    ASSERT_FALSE(bad.ok());
    EXPECT_THAT(bad.errors.front(), HasSubstr("/objects/0/components/0/other: no object with id "
                                              "\"zz\" in the loaded scene \"First\""));
}

TEST_F(Scenes, AReplacingLoadCancelsTheLoadsStillWaiting) {
    auto& sm = engine->scenes();
    // Three requests are made before a frame runs. The later single loads cancel what was waiting:
    // additive and first finish as done and failed instead of staying pending, and Second alone
    // gets loaded.
    auto additive = sm.loadSceneAsync("Third", LoadSceneMode::Additive);
    auto first = sm.loadScene("First");
    auto second = sm.loadScene("Second");
    frames(2);
    EXPECT_TRUE(first->isDone() && first->failed());
    EXPECT_TRUE(additive->isDone() && additive->failed());
    EXPECT_TRUE(second->isDone() && !second->failed());
    EXPECT_EQ(loadedNames(), "Second");
    EXPECT_EQ(std::count(calls().begin(), calls().end(), "A.Awake"), 0) << "First was never woken";
}
