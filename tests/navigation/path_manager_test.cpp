/*
 * Checks how a path manager draws a navigation path as a line, holds and fades it, refuses a new
 * search meanwhile, and moves a marker along the corners. PathManagerTest turns the trail off so
 * that the line can be checked by itself, while TrailTest leaves the fixture's setting as it is.
 * The tests drive engine time by frames or seconds and then read the manager's own state. That
 * state is chiefly canFindPath, corners and pathLine, which the searches, the fade and the trail
 * share.
 */
#include "FollowFixture.h"
#include "platform/math/Format.h"

#include <cmath>

using namespace platform;

namespace {

class PathManagerTest : public qmtest::FollowFixture {
protected:
    void SetUp() override {
        FollowFixture::SetUp();
        // Set before the first frame, because Start runs in that frame and has to see the trail
        // already turned off.
        pm->hasFollowTrail = false;
        frames(1); // Start: the first, empty line
    }
    // Counts the objects named PathLine. The callback returns false so that the walk goes on to
    // the next object, and the bool comparison adds 0 or 1.
    int lineObjects() {
        int n = 0;
        forEachObject([&](GameObject& go) {
            n += go.name() == "PathLine";
            return false;
        });
        return n;
    }
};

TEST_F(PathManagerTest, FadeHoldsThenStepsDownUntilFindPathWorksAgain) {
    struct Case {
        float pathAlpha, pathTime;
        std::size_t steps;
        float last;
    };
    // The steps column counts distinct alpha values, including the starting one. From 0.3 in steps
    // of 0.05 there are seven values down to about 0, which in single precision is still just
    // above the end, so an eighth value near -0.05 follows.
    const Case cases[] = {
        {0.5f, 2, 11, 0},     // 0.5 (again), 0.45 ... 0.05, about 0
        {0.3f, 2, 8, -0.05f}, // single-precision steps end just above -0.05 in double
        {1, 2, 21, 0},
        {0.5f, 0, 11, 0}, // no hold: the fade starts after the first write
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(formatFloat(c.pathAlpha) + " for " + formatFloat(c.pathTime) + " s");
        pm->pathAlpha = c.pathAlpha;
        pm->pathTime = c.pathTime;
        pm->m_PlayerNode = player;
        pm->m_TargetNode = target("BedroomTarget");
        pm->AssignPath();
        EXPECT_FALSE(pm->canFindPath);
        EXPECT_FLOAT_EQ(alpha(), c.pathAlpha) << "written at once";
        std::vector<float> written{alpha()};
        double firstChange = -1;
        const double start = engine->time().time;
        // The 10 second limit keeps a fade that does not end from hanging the test, and the
        // assertion after the loop reports that case. The longest case, alpha 1 held for 2 s,
        // needs about 3.3 s at most.
        while (!pm->canFindPath && engine->time().time - start < 10) {
            frames(1, 0.01f);
            if (alpha() != written.back()) {
                if (firstChange < 0) firstChange = engine->time().time - start;
                written.push_back(alpha());
            }
        }
        ASSERT_TRUE(pm->canFindPath);
        EXPECT_EQ(written.size(), c.steps);
        EXPECT_NEAR(written.back(), c.last, 1e-6f);
        // The first write of the fade repeats pathAlpha; the value first changes one step later.
        // A wait ends in the first frame at or past its end, so each may run one frame long.
        const double frame = 0.01, steps = static_cast<double>(c.steps);
        // With a hold of 2 s the repeated write comes at about 2.05 s and the first changed value
        // at 2.1 s, or up to three frames later, at 2.13 s.
        EXPECT_GE(firstChange, c.pathTime + 0.1 - 1e-6);
        EXPECT_LE(firstChange, c.pathTime + 0.1 + 3 * frame);
        const double took = engine->time().time - start;
        // Each of the steps takes at least 0.05 s. For 0.5 held 2 s, 11 steps give 2.55 s as the
        // lower bound and 2 + 0.06 * 11 + 0.02 = 2.68 s as the upper one.
        EXPECT_GE(took, c.pathTime + 0.05 * steps - 1e-6);
        EXPECT_LE(took, c.pathTime + (0.05 + frame) * steps + 2 * frame);
    }
}

TEST_F(PathManagerTest, SecondFindPathWhileTheLineShowsDoesNothing) {
    pm->FindPath();
    ASSERT_FALSE(pm->canFindPath);
    ASSERT_EQ(pm->pathtargets.size(), 1u);
    const std::vector<Vector3> corners = pm->corners;
    seconds(1);
    // Changes the active target and the player's place, so a search that did run would give other
    // corners. Without this, equal corners would prove nothing.
    target("BedroomTarget")->gameObject().SetActive(false);
    target("LivingRoomTarget")->gameObject().SetActive(true);
    player->setPosition(Vector3(-7, 0, -2));
    pm->FindPath();
    EXPECT_EQ(pm->corners, corners) << "no new line";
    EXPECT_EQ(pm->pathtargets.size(), 1u);
    EXPECT_EQ(pm->pathtargets[0]->gameObject().name(), "BedroomTarget");
    // Three seconds have now passed since the first call. The refused call in between has not
    // restarted the hold or the fade.
    seconds(2);
    EXPECT_TRUE(pm->canFindPath)
        << "free at the first fade's end, about 2.6 s after the first call";
    pm->FindPath();
    EXPECT_NEAR(pm->corners.back().x, 6, 0.1f) << "now the living-room target";
}

TEST_F(PathManagerTest, MissingPlayerOrTargetIsLoggedAndNothingIsDrawn) {
    player->gameObject().setTag("Untagged");
    pm->FindPath();
    EXPECT_TRUE(log.contains(LogLevel::Error, "No Player TAG Found"));
    EXPECT_TRUE(pm->canFindPath);
    EXPECT_EQ(pm->pathLine->positionCount(), 0);

    // The tag is put back first, so that the second failure can come from the missing target
    // alone.
    player->gameObject().setTag("Player");
    target("BedroomTarget")->gameObject().SetActive(false);
    pm->FindPath();
    EXPECT_TRUE(log.contains(LogLevel::Error, "No Path Found"));
    EXPECT_TRUE(pm->canFindPath);
    EXPECT_EQ(pm->pathLine->positionCount(), 0);
}

TEST_F(PathManagerTest, LineIsAFreshFlatStripOfTheRaisedCornersWithTheSharedMaterial) {
    pm->FindPath();
    LineRenderer* line = pm->pathLine.get();
    ASSERT_TRUE(line);
    EXPECT_EQ(lineObjects(), 1) << "each build replaces the previous line object";
    EXPECT_EQ(line->gameObject().name(), "PathLine");
    EXPECT_EQ(line->material(), pm->pathMaterial) << "the shared material, not a copy";
    EXPECT_EQ(line->textureMode, LineTextureMode::Tile);
    EXPECT_EQ(line->alignment, LineAlignment::TransformZ);
    // With TransformZ alignment the strip faces along its object's own z axis, so a quarter turn
    // about x lays it flat on the floor.
    EXPECT_LT(Vector3::distance(line->transform().eulerAngles(), Vector3(90, 0, 0)), 0.01f);
    EXPECT_EQ(line->shadowCastingMode, ShadowCastingMode::Off);
    EXPECT_FALSE(line->receiveShadows);
    EXPECT_FLOAT_EQ(line->startWidth, 0.25f);
    EXPECT_FLOAT_EQ(line->endWidth, 0.25f);
    EXPECT_EQ(line->positions, pm->corners);
    // Has to be an assertion that stops the test, since the loop below indexes both lists by the
    // size of one.
    ASSERT_EQ(pm->corners.size(), pm->path.corners.size());
    for (std::size_t i = 0; i < pm->corners.size(); ++i)
        EXPECT_FLOAT_EQ(pm->corners[i].y, pm->path.corners[i].y + 0.05f) << "raised by pathOffset";
    // No frame runs between the call and the count, so a removal put off to the end of the frame
    // would be noticed.
    pm->DeletePath();
    EXPECT_EQ(lineObjects(), 0) << "at once";
}

TEST_F(PathManagerTest, PathThatCannotBeComputedRedrawsThePreviousCornersWithoutRaisingThemAgain) {
    Transform* source = player;
    pm->AssignPath(source, target("BedroomTarget"));
    const std::vector<Vector3> drawn = pm->corners;
    ASSERT_GE(drawn.size(), 3u);
    GameObject& nowhere = createGameObject("Nowhere");
    nowhere.transform().setPosition(Vector3(60, 0, 60));
    // Repeated because raising the kept corners again would add 0.05 each time, 0.15 after three
    // calls, which the exact comparison with the first drawing would catch.
    for (int i = 0; i < 3; ++i)
        pm->AssignPath(source, &nowhere.transform());
    EXPECT_EQ(pm->path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_EQ(pm->corners, drawn);
    EXPECT_EQ(pm->pathLine->positions, drawn);
    EXPECT_EQ(lineObjects(), 1);

    pm->AssignPath(nullptr, &nowhere.transform());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "the line's source is not set"));
}

class TrailTest : public qmtest::FollowFixture {};

TEST_F(TrailTest, MarkerWalksAStraightPathToTheGoalThenTheEffectStops) {
    // The goal in the player's own room: two corners.
    Transform* goal = target("BedroomTarget");
    goal->setPosition(Vector3(-5, 0, -1.5f));
    // Start runs in this frame, so it has happened before the search.
    frames(1);
    pm->FindPath();
    ASSERT_EQ(pm->corners.size(), 2u);
    GameObject* marker = pm->followObject.get();
    EXPECT_TRUE(marker->activeSelf());
    ParticleSystem* sparkles = pm->pathTrail.get();
    ASSERT_TRUE(sparkles);
    EXPECT_TRUE(sparkles->isPlaying());
    seconds(0.1f);
    const float z = marker->transform().position().z;
    EXPECT_GT(z, -4.f) << "on its way";
    seconds(1);
    EXPECT_FALSE(sparkles->isPlaying()) << "i wrapped to 0 within a unit of the goal";
    const Vector3 rest = marker->transform().position();
    // The trail ends once the marker is within one unit of the goal, so its resting place is near
    // the last corner and need not be equal to it.
    EXPECT_LT(Vector3::distance(rest, pm->corners.back()), 1.f);
    seconds(0.5f);
    EXPECT_EQ(marker->transform().position(), rest) << "the marker stays where it stopped";
    EXPECT_TRUE(marker->activeSelf());
}

TEST_F(TrailTest, SingleCornerEndsTheTrailAtOnce) {
    Transform* goal = target("BedroomTarget");
    goal->setPosition(player->position());
    frames(1);
    pm->FindPath();
    ASSERT_EQ(pm->corners.size(), 1u);
    const Vector3 at = pm->followObject->transform().position();
    EXPECT_LT(Vector3::distance(at, pm->corners.front()), 1e-4f) << "placed at corner 0";
    // Keeps the renderer's identity for the comparison at the end. A rebuild replaces the line
    // object, so the same renderer after half a second means that none took place.
    const Ref<LineRenderer> line = pm->pathLine;
    seconds(0.5f);
    EXPECT_EQ(pm->followObject->transform().position(), at);
    EXPECT_TRUE(pm->pathLine == line) << "no per-frame rebuilds";
}

} // namespace
