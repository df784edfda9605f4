/*
 * Checks how starting an action places a character, plays its animation and switches on hand or
 * head IK, by loading scene text and reading component state between frames. SetAction passes the
 * action's name to the character's behaviour, keeps the action in the game manager's tick list
 * while the character is being placed, and turns on the spoon's StateIK, which drives the follower
 * on the same object. The kitchen tests share one scene and the pointers fetched from it, while
 * the others load their own text on the same game rig. Frame counts stand for time at 60 frames a
 * second.
 */
#include "interaction/ActionTrigger.h"
#include "interaction/HumanoidBehavior.h"
#include "interaction/LookAtIKHandler.h"
#include "interaction/SceneFixture.h"
#include "interaction/StateIK.h"
#include "interaction/TransformPositionLerp.h"
#include "platform/ik/FullBodyBipedIK.h"
#include "platform/ik/HandPoser.h"
#include "platform/ik/LookAtIK.h"

#include <gmock/gmock.h>
#include <string>

using namespace platform;
using qmtest::kGameRig;

namespace {

// Mom (a character with the action states), the place she acts at, her action with hand IK on
// a spoon that follows her right hand.
const std::string kKitchen = std::string(kGameRig) + R"(,
  { "id": "mom", "name": "Mom", "position": [3, 0, 5], "components": [
      { "type": "Animator", "runtimeAnimatorController": { "asset": "animators/Mom.animator.json" } },
      { "type": "AS.HumanoidBehavior", "CharacterName": "Mom" }, { "type": "FullBodyBipedIK" } ],
    "children": [ { "id": "poser", "name": "Poser", "components": [ { "type": "HandPoser" } ] } ] },
  { "id": "spot", "name": "Spot", "position": [3, 0, 4], "rotation": [0, 90, 0] },
  { "id": "stir", "name": "Stir", "components": [ { "type": "AS.ActionTrigger", "ActionToPerform": "Stir",
      "Behavior": { "ref": "mom" }, "TeleportPosition": { "ref": "spot" }, "Ik": { "ref": "spoon" } } ] },
  { "id": "spoon", "name": "Spoon", "position": [1, 1, 1], "components": [
      { "type": "AS.StateIK", "Body": { "ref": "mom" }, "RightHand": { "ref": "grip" }, "LeftHand": { "ref": "grip" },
        "RightHandPoser": { "ref": "poser" }, "RightHandPoseTransfrom": { "ref": "grip" } },
      { "type": "AS.TransformPositionLerp", "m_Animator": { "ref": "mom" }, "BoneToFollow": "RightHand" } ],
    "children": [ { "id": "grip", "name": "Grip" } ] })";

// Loads the kitchen before each test and keeps pointers to Stir's trigger, Mom's behaviour and her
// animator. The pointers are borrowed from the scene, so they are good only while those objects
// live. The scene has already run one frame when a test body starts.
class ActionsTest : public qmtest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        load(kKitchen);
        action = get<AS::ActionTrigger>("Stir");
        mom = get<AS::HumanoidBehavior>("Mom");
        animator = get<Animator>("Mom");
    }
    AS::ActionTrigger* action = nullptr;
    AS::HumanoidBehavior* mom = nullptr;
    Animator* animator = nullptr;
};

TEST_F(ActionsTest, SnapModePinsTheCharacterForHalfASecondThenLetsGo) {
    action->SetAction();
    EXPECT_EQ(mom->ActionPerforming, "Stir");
    EXPECT_EQ(mom->CurrentTrigger.get(), action);
    EXPECT_TRUE(animator->GetBool("Action"));
    // Placing is driven by the game manager's tick list, so one entry means that the action has
    // joined it and has not joined twice.
    EXPECT_EQ(ticking(*action), 1);
    frames(10);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Stir");
    EXPECT_FLOAT_EQ(mom->transform().position().z, 4);
    mom->transform().setPosition({0, 0, 0}); // pushed away while pinned: put back next frame
    frames(1);
    EXPECT_FLOAT_EQ(mom->transform().position().x, 3);
    // 10 + 1 + 18 makes 29 frames, one short of the 30 that fill half a second. The single frame
    // further down crosses the limit, so changing any of these counts moves the boundary being
    // tested.
    frames(18);
    EXPECT_FALSE(action->PositionSet) << "29 frames: 0.483 s";
    frames(1);
    EXPECT_TRUE(action->PositionSet);
    EXPECT_EQ(ticking(*action), 0);
    // The same push as before, but after the release: x now stays at 0 instead of going back to
    // the 3 of Spot.
    mom->transform().setPosition({0, 0, 0});
    frames(1);
    EXPECT_FLOAT_EQ(mom->transform().position().x, 0) << "released although the action plays";
}

TEST_F(ActionsTest, GlideModeCoversAFractionOfTheRestEachFrameForTwoSeconds) {
    action->Lerp = true;
    action->SetAction();
    frames(1);
    const float dt = 1.f / 60;
    // Mom starts 1 unit away from Spot, at z 5 against z 4. A rate of 2 per second covers 2/60 of
    // the gap in one frame, which gives about 4.967.
    EXPECT_NEAR(mom->transform().position().z, 5 - 1 * 2 * dt, 1e-4f);
    // This makes 119 frames, about 1.983 s, so the glide must still be running.
    frames(118);
    EXPECT_FALSE(action->PositionSet);
    frames(2); // 2 s of 1/60 s steps, give or take the rounding of their sum
    EXPECT_TRUE(action->PositionSet);
    const float z = mom->transform().position().z;
    EXPECT_GT(z - 4, 0.005f) << "released wherever it is";
    // Each frame leaves 29/30 of the gap, so 121 frames leave about 0.0165 and Mom ends near z
    // 4.0165. One frame more or less changes that by about 0.0006, which the tolerance covers.
    EXPECT_NEAR(z, 4 + std::pow(1 - 2 * dt, 121.f), 2e-3f);
    // If the glide were still active, z would keep creeping towards 4 during these frames.
    frames(5);
    EXPECT_FLOAT_EQ(mom->transform().position().z, z);
}

TEST_F(ActionsTest, WithoutAPlaceTheCharacterStaysAndStoppingDoesNotEndPlacing) {
    // Without a TeleportPosition there is nothing to place, so the action stays out of the tick
    // list and Mom keeps the z of 5 from the scene.
    action->TeleportPosition.reset();
    action->SetAction();
    EXPECT_EQ(ticking(*action), 0);
    frames(5);
    EXPECT_FLOAT_EQ(mom->transform().position().z, 5);

    action->TeleportPosition = &object("Spot")->transform();
    action->SetAction();
    // Three frames are well inside the half second of snap mode, so the stop arrives while Mom is
    // still being placed.
    frames(3);
    action->StopAction();
    EXPECT_FALSE(animator->GetBool("Action"));
    EXPECT_EQ(mom->ActionPerforming, "Stir") << "the last action's name stays";
    EXPECT_EQ(ticking(*action), 1) << "placing goes on";
    frames(10);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "None");
}

TEST_F(ActionsTest, HandIkWeightsJumpAndOnlyTheDrivenOnesChange) {
    auto* body = get<FullBodyBipedIK>("Mom");
    auto* poser = get<HandPoser>("Mom/Poser");
    auto* spoon = get<AS::StateIK>("Spoon");
    auto* follower = get<AS::TransformPositionLerp>("Spoon");
    // 0.3 is a marker that is neither 0 nor 1, so any write to the rotation weight by starting or
    // stopping would show.
    body->rightHandEffector.rotationWeight = 0.3f;
    action->SetAction();
    // No frame runs between SetAction and these checks: weights, target, poser and follower all
    // have to change within the call.
    EXPECT_FLOAT_EQ(body->rightHandEffector.positionWeight, 1);
    EXPECT_FLOAT_EQ(body->leftHandEffector.positionWeight, 1);
    EXPECT_FLOAT_EQ(body->rightHandEffector.rotationWeight, 0.3f) << "EffectRotation is off";
    EXPECT_EQ(body->rightHandEffector.target.get(), &object("Spoon/Grip")->transform());
    EXPECT_TRUE(poser->enabled());
    EXPECT_EQ(poser->poseRoot.get(), &object("Spoon/Grip")->transform());
    EXPECT_TRUE(follower->LerpPosition);
    action->StopAction();
    EXPECT_FLOAT_EQ(body->rightHandEffector.positionWeight, 0);
    EXPECT_FLOAT_EQ(body->rightHandEffector.rotationWeight, 0.3f);
    EXPECT_FALSE(poser->enabled());
    EXPECT_EQ(poser->poseRoot.get(), nullptr);
    EXPECT_FALSE(follower->LerpPosition);
    // The scene text gives the spoon no m_lerp, so the StateIK has found the follower on its own
    // object.
    EXPECT_EQ(spoon->m_lerp.get(), follower);
}

TEST_F(ActionsTest, TheSpoonFollowsTheHandAndResetReturnsItToItsCreationPose) {
    auto* spoon = get<AS::StateIK>("Spoon");
    auto* follower = get<AS::TransformPositionLerp>("Spoon");
    spoon->SetIk(true);
    // 90 frames are 1.5 s, past the first second in which the rate is still ramping up, so the
    // spoon has caught up with the hand.
    frames(90);
    const Vector3 hand = animator->GetBoneTransform(HumanBodyBones::RightHand)->position();
    EXPECT_LT(Vector3::distance(spoon->transform().position(), hand), 1e-3f);
    EXPECT_EQ(follower->speed, 1000) << "the rate ramps to 1000 within the first second";
    spoon->Reset();
    EXPECT_FALSE(follower->LerpPosition);
    // A follower that was still running would pull the spoon back to the hand in these frames. The
    // expected 1 and 1 are the spoon's coordinates in the scene text.
    frames(2);
    EXPECT_FLOAT_EQ(spoon->transform().position().x, 1);
    EXPECT_FLOAT_EQ(spoon->transform().position().y, 1);
}

TEST_F(ActionsTest, AnAutomaticStateIkFollowsItsOwnEnabling) {
    auto* spoon = get<AS::StateIK>("Spoon");
    auto* body = get<FullBodyBipedIK>("Mom");
    spoon->SetIk(true);
    spoon->setEnabled(false);
    EXPECT_FLOAT_EQ(body->rightHandEffector.positionWeight, 1) << "Manual: disabling leaves it on";
    spoon->Manual = false;
    // The component is still disabled from the Manual check, so it is enabled first. Otherwise the
    // next call would change nothing and could not show the weight dropping to 0.
    spoon->setEnabled(true);
    spoon->setEnabled(false);
    EXPECT_FLOAT_EQ(body->rightHandEffector.positionWeight, 0);
    spoon->setEnabled(true);
    EXPECT_FLOAT_EQ(body->rightHandEffector.positionWeight, 1);
}

TEST_F(ActionsTest, AFollowerLeavesTheTickListWhenDisabledAndRejoinsOnce) {
    auto* follower = get<AS::TransformPositionLerp>("Spoon");
    // The follower is in the tick list from loading on, before any lerp has been started.
    EXPECT_EQ(ticking(*follower), 1);
    follower->setEnabled(false);
    EXPECT_EQ(ticking(*follower), 0);
    follower->setEnabled(true);
    EXPECT_EQ(ticking(*follower), 1);
}

TEST_F(ActionsTest, FollowingAsAChildReturnsToTheRememberedParent) {
    auto* follower = get<AS::TransformPositionLerp>("Spoon");
    GameObject& table = engine->createGameObject("Table");
    // The spoon has no parent in the scene. With the table as its parent, a return to the
    // remembered one can be told from simply being detached.
    follower->transform().setParent(&table.transform());
    follower->MakeChild = true;
    follower->StartLerp(true);
    // The new parent is Mom, whose animator the follower refers to. It is set within StartLerp,
    // with no frame in between.
    EXPECT_EQ(follower->transform().parent(), &mom->transform());
    follower->StartLerp(false);
    EXPECT_EQ(follower->transform().parent(), &table.transform());
}

// Does without the ready-made kitchen, because Dad has to be part of the loaded text: his default
// action starts during the load, with no SetAction from the test.
class DefaultActionTest : public qmtest::SceneFixture {};

TEST_F(DefaultActionTest, ADefaultActionStartsAtFirstActivationAndClipEventsReachTheRelayList) {
    load(kKitchen + R"(, { "id": "dad", "name": "Dad", "components": [
        { "type": "Animator", "runtimeAnimatorController": { "asset": "animators/Mom.animator.json" } },
        { "type": "AS.HumanoidBehavior", "DefaultAction": { "ref": "wave" } } ] },
      { "id": "wave", "name": "Wave", "components": [ { "type": "AS.ActionTrigger", "ActionToPerform": "Wave",
        "Behavior": { "ref": "dad" }, "AnimationEvents": { "ref": "relays" } } ] },
      { "id": "relays", "name": "Relays", "components": [ { "type": "AS.AnimationEventTriggers",
        "AnimationCallBacks": [ { "EventCallBack": "Stirred", "OnEventCallBack": [
          { "target": "flag", "type": "GameObject", "method": "SetActive", "arg": true } ] } ] } ] },
      { "id": "flag", "name": "Flag", "active": false })");
    auto* dad = get<AS::HumanoidBehavior>("Dad");
    EXPECT_EQ(dad->ActionPerforming, "Wave");
    // Wave's AnimationEvents reference has been handed on to Dad's behaviour, which needs it to
    // find the entry for a clip event.
    EXPECT_EQ(dad->AnimationTriggers.get(), get<AS::AnimationEventTriggers>("Relays"));
    // Stands in for a clip event. The name matches the entry's EventCallBack, whose call switches
    // on Flag, which is inactive in the scene so that the change is visible.
    dad->ActionEvents("Stirred");
    EXPECT_TRUE(object("Flag")->activeSelf());
    get<AS::HumanoidBehavior>("Mom")->ActionEvents("Stirred"); // no relay list: nothing
}

TEST_F(ActionsTest, APlayerActionFindsThePlayersBehaviour) {
    auto& trigger = engine->createGameObject("PlayerAction").addComponent<AS::ActionTrigger>();
    // No Behavior is assigned here. With IsPlayer set, SetAction has to fetch the player's own.
    trigger.IsPlayer = true;
    trigger.ActionToPerform = "Grounded";
    trigger.SetAction();
    EXPECT_EQ(trigger.Behavior.get(), get<AS::HumanoidBehavior>("Player"));
    EXPECT_EQ(trigger.Behavior->ActionPerforming, "Grounded");
}

// Leaves loading to the tests, since each needs different objects on top of the rig.
class LookAtTest : public qmtest::SceneFixture {};

TEST_F(LookAtTest, TheLookWeightFadesByWhereTheCameraIsAndHowFastThePlayerMoves) {
    struct Case {
        const char* name;
        Vector3 camera; // the character faces +z from the origin
        float viewAngle;
        Vector3 velocity;
        bool look;
        float weightAfterQuarterSecond;
    };
    // With the camera 90 degrees to the side, the head looks at a viewAngle of 150 but not at 360,
    // where the camera has to be behind. A speed of 3 prevents the look and 0.5 does not. The
    // weight climbs by 2 a second, so 15 frames give 15 / 60 * 2 = 0.5.
    const Case cases[] = {
        {"ahead", {0, 0, 5}, 150, {}, false, 0},
        {"to the side", {5, 0, 0}, 150, {}, true, 0.5f},
        {"to the side, 360", {5, 0, 0}, 360, {}, false, 0},
        {"behind, 360", {0, 0, -5}, 360, {}, true, 0.5f},
        {"to the side, running", {5, 0, 0}, 150, {0, 0, 3}, false, 0},
        {"to the side, walking slowly", {5, 0, 0}, 150, {0, 0, 0.5f}, true, 0.5f},
    };
    load(std::string(kGameRig) + R"(, { "id": "cam", "name": "Cam" })");
    auto* body = get<Rigidbody>("Player");
    // The rig's body is kinematic. It is made dynamic for the velocities in the table, and gravity
    // is turned off so that falling adds no speed to the cases where the player stands still.
    body->setIsKinematic(false);
    body->setUseGravity(false);
    for (const Case& c : cases) {
        // A new head for each case starts from weight 0, where a reused one would carry over the
        // weight of the case before.
        GameObject& head = engine->createGameObject(c.name);
        auto& ik = head.addComponent<LookAtIK>();
        auto& handler = head.addComponent<AS::LookAtIKHandler>();
        handler.camera = &object("Cam")->transform();
        handler.viewAngle = c.viewAngle;
        object("Cam")->transform().setPosition(c.camera);
        body->setVelocity(c.velocity);
        frames(15);
        EXPECT_EQ(handler.m_RigidBody.get(), body) << "the player's body";
        EXPECT_EQ(handler.look, c.look) << c.name;
        EXPECT_NEAR(handler.w, c.weightAfterQuarterSecond, 0.02f) << c.name;
        EXPECT_FLOAT_EQ(ik.IKPositionWeight, handler.w) << c.name;
        head.SetActive(false);
    }
    EXPECT_FLOAT_EQ(AS::LookAtIKHandler::BoolToFloat(true, 3, 4), 3);
}

TEST_F(LookAtTest, IKControlPinsTheAnimatorsHandGoals) {
    load(std::string(kGameRig) + R"(, { "id": "target", "name": "Target", "position": [1, 2, 3] },
      { "id": "kid", "name": "Kid", "components": [
        { "type": "Animator", "runtimeAnimatorController": { "asset": "animators/Mom.animator.json" } },
        { "type": "IKControl", "ikActiveright": true, "rightHandObj": { "ref": "target" },
          "lefttHandObj": { "ref": "target" } } ] })");
    frames(2);
    auto* animator = get<Animator>("Kid");
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1);
    EXPECT_FLOAT_EQ(animator->GetIKPosition(AvatarIKGoal::RightHand).z, 3);
    // Both hands have Target as their object, but only ikActiveright is set: an object alone does
    // not activate a hand.
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0) << "not active";
}

} // namespace
