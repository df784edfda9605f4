// The checkpoint state: what counts as a change (0.1 mm, 0.01 degrees), how objects are named, and
// the per-checkpoint changes rebuilding the recorded state exactly whatever the hierarchy does
// between two checkpoints.

#include "app/StateDigest.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class DigestTest : public qmtest::EngineFixture {
protected:
    // Without a parent the object is left where createGameObject put it.
    platform::GameObject& object(const std::string& name, platform::GameObject* parent = nullptr) {
        platform::GameObject& go = engine->createGameObject(name);
        if (parent) go.transform().setParent(&parent->transform(), false);
        return go;
    }

    // The recorded state rebuilt from the checkpoint bodies of these states, in turn.
    app::RecordedState rebuilt(const std::vector<app::StateSnapshot>& states) {
        app::RecordedState r;
        // Null for the first state, so its body is made with no predecessor; each later body is
        // made against the state before it. The loop takes the states by reference because this
        // pointer must still be valid in the next round; a per-round copy would be gone by then.
        const app::StateSnapshot* previous = nullptr;
        for (const auto& s : states) {
            std::string error;
            EXPECT_TRUE(app::applyCheckpoint(r, app::checkpointBody(previous, s, 1), error))
                << error;
            previous = &s;
        }
        return r;
    }
};

} // namespace

TEST_F(DigestTest, PosesAreRoundedSoOnlyChangesAboveATenthOfAMillimetreCount) {
    platform::GameObject& box = object("Box");
    box.transform().setLocalPosition({1, 2, 3});
    // In units of 0.1 mm, x = 1 is 10000. The first move gives 10000.1, which rounds back to 10000
    // and keeps the digest; the second gives 10002 and must change it.
    const auto before = app::digestOf(app::captureState(*engine));
    box.transform().setLocalPosition({1.00001f, 2, 3}); // 0.01 mm
    EXPECT_EQ(app::digestOf(app::captureState(*engine)), before);
    box.transform().setLocalPosition({1.0002f, 2, 3}); // 0.2 mm
    EXPECT_NE(app::digestOf(app::captureState(*engine)), before);

    // In hundredths of a degree this is 35999.9, which rounds to 36000. That has to be stored as
    // 0, or an object turning slightly across the full circle would count as changed.
    box.transform().setLocalEulerAngles({0, 359.999f, 0});
    const app::StateSnapshot nearlyFull = app::captureState(*engine);
    box.transform().setLocalEulerAngles({0, 0, 0});
    const app::StateSnapshot none = app::captureState(*engine);
    EXPECT_EQ(nearlyFull.objects[0].pose, none.objects[0].pose) << "a full turn is no turn";
}

TEST_F(DigestTest, ActiveObjectsOnlyWithTheirPathsAndASecondOfTheSameNameNumbered) {
    platform::GameObject& room = object("Room");
    object("Chair", &room);
    // Only the second chair is moved, so the x value checked below proves that "#2" belongs to the
    // one created later: 1 m is 10000 steps of 0.1 mm.
    object("Chair", &room).transform().setLocalPosition({1, 0, 0});
    object("Lamp", &room).SetActive(false);
    const app::StateSnapshot s = app::captureState(*engine);
    std::vector<std::string> paths;
    for (const auto& o : s.objects)
        paths.push_back(o.path);
    EXPECT_THAT(paths, ElementsAre("Room", "Room/Chair", "Room/Chair#2"));
    EXPECT_EQ(s.objects[2].pose[0], 10000);
    EXPECT_THAT(s.scenes, ElementsAre("Test"));
}

TEST_F(DigestTest, CheckpointChangesRebuildTheStateWhateverTheHierarchyDoes) {
    platform::GameObject& a = object("A");
    platform::GameObject& b = object("B");
    object("C");
    engine->settings().setInt("coin", 5);
    engine->settings().setInt("sound", 1);
    // Holds the first full state; each later snapshot becomes one more checkpoint body in rebuilt.
    std::vector<app::StateSnapshot> states{app::captureState(*engine)};

    b.transform().setLocalPosition({0, 1, 0}); // moves in place
    states.push_back(app::captureState(*engine));

    object("New", &a); // the hierarchy changes ahead of B and C
    // This step also takes an object away, deletes one setting and changes another, so the body
    // must carry removals as well as new values. A rebuild that only added or overwrote entries
    // would keep B and "sound".
    b.SetActive(false);
    engine->settings().deleteKey("sound");
    engine->settings().setInt("coin", 7);
    states.push_back(app::captureState(*engine));

    // The state pieced together from three bodies must equal the one taken straight from the last
    // snapshot.
    const app::RecordedState r = rebuilt(states);
    const app::RecordedState expected = app::recordedStateOf(states.back());
    EXPECT_EQ(r.objects, expected.objects);
    EXPECT_EQ(r.settings, expected.settings);
    EXPECT_EQ(r.scenes, expected.scenes);
    EXPECT_TRUE(app::differences(r, states.back(), 10).empty());

    // The same snapshot serves as previous and current, so nothing can differ.
    const auto quiet = app::checkpointBody(&states.back(), states.back(), 2);
    EXPECT_FALSE(quiet.contains("objects")) << "a state at rest writes no objects";
    EXPECT_FALSE(quiet.contains("settings"));
}

TEST_F(DigestTest, DifferencesNameCausesFirstThenObjectsWithBothValues) {
    platform::GameObject& player = object("Player");
    player.transform().setLocalPosition({1, 0, 0});
    engine->settings().setInt("coin", 300);
    // Taken before the changes below, so it holds coin 300 and the player at x = 1.
    app::RecordedState recorded = app::recordedStateOf(app::captureState(*engine));
    engine->settings().setInt("coin", 900);
    player.transform().setLocalPosition({1.5f, 0, 0});
    object("Ghost");
    const auto diffs = app::differences(recorded, app::captureState(*engine), 10);
    // ElementsAre fixes the order and the number of lines: the setting comes first although the
    // player moved as well, and nothing else may be reported.
    EXPECT_THAT(diffs, ElementsAre("setting coin: recorded 300, replayed 900",
                                   "Player position: recorded (1.0000, 0.0000, 0.0000), replayed "
                                   "(1.5000, 0.0000, 0.0000)",
                                   "Ghost: active when replayed only"));
}
