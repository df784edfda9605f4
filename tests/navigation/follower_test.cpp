/*
 * Checks how a follower walks after its target and how a timeline can send it elsewhere. The
 * follower's agent finds the way and its velocity goes to the character motor as the move request,
 * while the agent is held to the character's position. The first tests read all three after whole
 * physics steps. The later ones drive the destination track, first by calling it directly with
 * chosen times, then through a director that plays a parsed timeline. In both, a clip hands its
 * destination over once per run, and a new run makes it ready again.
 */
#include "FollowFixture.h"
#include "core/GameManager.h"
#include "navigation/NavMeshAgentControl.h"
#include "platform/math/Format.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/timeline/TimelineAsset.h"

using namespace platform;

namespace {

class Follower : public qmtest::FollowFixture {
protected:
    // Asked of the follower at each use, so a test holds no pointer taken before the start-up
    // steps.
    NavMeshAgent* agent() { return follower->agent(); }
    AS::CharacterController* motor() { return follower->character(); }
    Vector3 childPos() { return follower->transform().position(); }
    // Whole physics steps (one frame of 0.02 s each).
    void steps(int n) { frames(n, 0.02f); }
};

TEST_F(Follower, FirstActivationTakesTheAgentAsADirectChildThatNeverTurns) {
    steps(2);
    ASSERT_TRUE(agent());
    EXPECT_EQ(agent()->transform().parent(), &follower->transform());
    EXPECT_TRUE(agent()->updatePosition);
    EXPECT_FALSE(agent()->updateRotation);
    EXPECT_EQ(follower->target.get(), player)
        << "the start-up task found the game manager's player";
}

TEST_F(Follower, PinsItsAgentWarpingItBeyondHalfAUnit) {
    player->setPosition(Vector3(8, 0, 6)); // far away, round two walls: the child walks
    steps(60);
    // The cases below tell a warp from a move by the speed left afterwards, so the agent must
    // already be moving at more than 2.
    ASSERT_GT(agent()->velocity().magnitude(), 2.f);
    struct Case {
        float offset;
        bool warped;
    };
    // The offsets lie on either side of the half-unit limit. The plain move comes first, while the
    // agent still has the pace checked above.
    for (const Case c : {Case{0.4f, false}, Case{0.6f, true}}) {
        SCOPED_TRACE(formatFloat(c.offset));
        agent()->transform().setPosition(childPos() + Vector3(c.offset, 0, 0));
        steps(1);
        // The margin leaves room for the agent's own travel: at a speed of 3.5 a step of 0.02 s
        // covers 0.07 units.
        EXPECT_LT(Vector3::distance(agent()->transform().position(), childPos()), 0.15f)
            << "back on the character";
        // A warp places the agent afresh, at rest; a move keeps its pace.
        if (c.warped)
            EXPECT_LT(agent()->velocity().magnitude(), 0.5f);
        else
            EXPECT_GT(agent()->velocity().magnitude(), 2.f);
        // Gives the agent 0.4 s to walk on before the next offset, so that the cases do not run
        // into each other.
        steps(20);
    }
}

TEST_F(Follower, TargetWithinTheStoppingDistanceGivesAZeroRequest) {
    player->setPosition(childPos() + Vector3(1.5f, 0, 0));
    // These steps let the child settle before its resting place is noted; the next 30 then show
    // that it does not creep.
    steps(30);
    const Vector3 rest = childPos();
    steps(30);
    EXPECT_TRUE(follower->ReachDestination());
    EXPECT_EQ(motor()->m_ForwardAmount, 0);
    EXPECT_LT(Vector3::distance(childPos(), rest), 0.01f);
    EXPECT_EQ(agent()->velocity().sqrMagnitude(), 0);
}

TEST_F(Follower, WalksAtTheAgentsVelocityAndStandsWithoutATarget) {
    player->setPosition(Vector3(8, 0, 6));
    steps(80);
    EXPECT_NEAR(agent()->speed, 3.5f, 1e-6f);
    const float requested = motor()->m_MoveDirection.magnitude();
    // A request longer than 1 together with a forward amount of at most 1 shows where the limit is
    // applied: in the motor, not in the follower.
    EXPECT_GT(requested, 1.f) << "the agent's velocity as it is; the motor shortens it";
    EXPECT_LE(motor()->m_ForwardAmount, 1.f);
    EXPECT_GT(motor()->m_ForwardAmount, 0.5f);

    follower->SetTarget(nullptr);
    steps(1);
    // The request drops to zero within one step, but the body may still coast, so the distance is
    // checked over a further 1.2 s with a margin.
    EXPECT_EQ(motor()->m_ForwardAmount, 0);
    const Vector3 at = childPos();
    steps(60);
    EXPECT_LT(Vector3::distance(childPos(), at), 0.3f) << "it comes to a stand";
}

TEST_F(Follower, WaitsForAGameManagerOneCheckAFrame) {
    // Removed before the test takes its first step, so the follower has to go on looking for a
    // manager.
    DestroyImmediate(find("GameManager"));
    const Vector3 start = childPos();
    steps(30);
    EXPECT_FALSE(follower->target);
    EXPECT_LT(Vector3::distance(childPos(), start), 0.05f) << "stands still meanwhile";
    GameObject& gm = createGameObject("LateGameManager");
    // Player is set before the next step, so the waiting follower does not come upon a manager
    // without one. The object has a different name, which shows that the search does not depend on
    // it.
    gm.addComponent<AS::GameManager>().Player = player->gameObject().getComponent<Animator>();
    steps(2);
    EXPECT_EQ(follower->target.get(), player);
}

TEST_F(Follower, DirFromAngelAddsTheFollowersYawUnlessGlobal) {
    follower->transform().setEulerAngles(Vector3(0, 90, 0));
    struct Case {
        float angle;
        bool global;
        Vector3 want;
    };
    // An angle counts from +z towards +x, giving (sin, 0, cos). With the follower turned by 90, a
    // local 90 becomes 180 and points to (0, 0, -1), while a global 90 stays 90 and points to (1,
    // 0, 0).
    for (const Case c :
         {Case{0, true, {0, 0, 1}}, Case{90, true, {1, 0, 0}}, Case{0, false, {1, 0, 0}},
          Case{90, false, {0, 0, -1}}, Case{-90, true, {-1, 0, 0}}}) {
        const Vector3 d = follower->DirFromAngel(c.angle, c.global);
        EXPECT_LT(Vector3::distance(d, c.want), 1e-5f)
            << c.angle << (c.global ? " global " : " local ") << toString(d);
    }
}

class DestinationTrack : public Follower {
protected:
    void SetUp() override {
        Follower::SetUp();
        // Start-up has to finish first, because it makes the player the target. The tests use that
        // as their starting value, and a later assignment would undo a handover.
        steps(2);
        track.clips.resize(2);
        track.clips[0].start = 1;
        track.clips[0].end = 3;
        track.clips[0].destination = "Bedroom";
        track.clips[1].start = 4;
        track.clips[1].end = 5;
        track.clips[1].easeIn = 1; // a cross-fade that peaks at 0.5 mid-clip: it never dominates
        track.clips[1].easeOut = 1;
        track.clips[1].destination = "LivingRoom";
        // The clips are filled in before the mixer is made from them. One name resolves to a
        // Transform and the other to a GameObject, so both kinds of binding are covered.
        track.CreateTrackMixer([this](std::string_view name) -> Object* {
            if (name == "Bedroom") return target("BedroomTarget");
            if (name == "LivingRoom") return &target("LivingRoomTarget")->gameObject();
            return nullptr;
        });
        track.OnGraphStart();
    }
    NavMeshAgentControlTrack track;
};

TEST_F(DestinationTrack, DominantClipHandsItsDestinationOverOncePerRun) {
    track.ProcessFrame(follower, 0.5);
    EXPECT_EQ(follower->target.get(), player) << "no clip covers 0.5 s";
    track.ProcessFrame(follower, 1.5);
    EXPECT_EQ(follower->target.get(), target("BedroomTarget"));
    // Puts the player back as the target, so that a second handover inside the same clip would be
    // seen.
    follower->SetTarget(player);
    track.ProcessFrame(follower, 2);
    EXPECT_EQ(follower->target.get(), player) << "once per run of the timeline";
    track.ProcessFrame(follower, 4.5);
    EXPECT_EQ(follower->target.get(), player) << "weight 0.5 is not above 0.5";
    track.OnGraphStart();
    track.ProcessFrame(follower, 2);
    EXPECT_EQ(follower->target.get(), target("BedroomTarget")) << "a new run hands it over again";
    EXPECT_TRUE(track.playables()[1].destination) << "an object resolves to its transform";
}

TEST_F(DestinationTrack, WaitsForTheAgentToBeOnTheMeshAndIgnoresOtherBindings) {
    follower->transform().setPosition(Vector3(60, 0, 60)); // off the mesh: the pin cannot place it
    steps(5); // the agent slides to the mesh's edge, then the pin warps it off the mesh
    ASSERT_FALSE(agent()->isOnNavMesh());
    // The clip is dominant here, but with the agent off the mesh nothing is handed over and
    // destinationSet stays false. That leaves the clip free to try again at 1.6 s.
    track.ProcessFrame(follower, 1.5);
    EXPECT_EQ(follower->target.get(), player);
    EXPECT_FALSE(track.playables()[0].destinationSet);
    follower->transform().setPosition(Vector3(-7, 0, -6));
    steps(5);
    ASSERT_TRUE(agent()->isOnNavMesh());
    track.ProcessFrame(follower, 1.6);
    EXPECT_EQ(follower->target.get(), target("BedroomTarget"));

    // The handover at 1.6 s marked the clip as done. A new run clears that mark, so the last check
    // can show that neither binding sets it.
    track.OnGraphStart();
    track.ProcessFrame(pm, 1.5); // bound to something that is not a follower
    track.ProcessFrame(nullptr, 1.5);
    EXPECT_FALSE(track.playables()[0].destinationSet);
}

} // namespace

namespace {

// Derives from Follower and not from DestinationTrack, whose set-up builds a track by hand; here
// the track comes from the parsed timeline.
class DestinationPlayback : public Follower {};

TEST_F(DestinationPlayback, TimelineTrackHandsEachClipOverOncePerRun) {
    steps(2);
    const TimelineLoad timeline =
        parseTimeline(Json::parse(R"({ "duration": 6, "tracks": [
      { "kind": "Custom", "type": "NavMeshAgentControl", "streamName": "Follower",
        "data": { "clips": [ { "start": 1, "end": 3, "destination": "Bedroom" } ] } } ] })"),
                      "timelines/Send.timeline.json", "Send.timeline.json");
    ASSERT_TRUE(timeline.asset) << timeline.errors.front();
    GameObject& go = createGameObject("Cutscene");
    auto& director = go.addComponent<PlayableDirector>();
    director.playableAsset = timeline.asset;
    // The same list serves two look-ups by name: the track's stream finds the follower, and the
    // clip's destination finds the target.
    director.m_SceneBindings.push_back({"Follower", follower});
    director.m_SceneBindings.push_back({"Bedroom", target("BedroomTarget")});

    // 60 steps are 1.2 s, beyond the clip's start at 1 s, so a director that ran without Play
    // would already have changed the target.
    steps(60);
    EXPECT_EQ(follower->target.get(), player) << "nothing while the director is not playing";
    director.Play();
    steps(25); // 0.5 s
    EXPECT_EQ(follower->target.get(), player);
    steps(40); // 1.3 s
    EXPECT_EQ(follower->target.get(), target("BedroomTarget"));
    follower->SetTargetPlayer();
    steps(25); // 1.8 s, still inside the clip
    EXPECT_EQ(follower->target.get(), player) << "handed over once per run";
    // Stop and Play begin a new run from the start, and 65 steps are again 1.3 s, inside the clip.
    // Without the reset the target would still be the player set above.
    director.Stop();
    director.Play();
    steps(65);
    EXPECT_EQ(follower->target.get(), target("BedroomTarget")) << "a new run hands it over again";
}

} // namespace
