#include "platform/desktop/Humanoid.h"

#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace platform::desktop {
namespace {

// A character's controller (the IK pass on, as the game's are) with a seat to go to, and a
// machine's (a washer door: parameters and a state, no IK).
constexpr const char* kCharacterController = R"({
  "parameters": [ { "name": "Action", "type": "bool" } ],
  "layers": [ { "name": "Base Layer", "ikPass": true, "defaultState": "None", "states": [
    { "name": "None", "loop": true }, { "name": "Sit", "loop": true } ] } ] })";
constexpr const char* kMachineController = R"({
  "parameters": [ { "name": "open", "type": "bool" } ],
  "layers": [ { "name": "Base Layer", "defaultState": "Idle", "states": [
    { "name": "Idle", "loop": true } ] } ] })";

constexpr float kFrame = 1.f / 60.f;

// Where the body is this frame, in world space: the pelvis, and how far the first knee bends.
struct Posture {
    Vector3 pelvis;
    float kneeDegrees = 0;
};

class HumanoidTest : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerAnimationTypes();
    }

    static std::shared_ptr<const AnimatorController> controller(const char* json) {
        auto load = parseAnimatorController(Json::parse(json), "test.animator.json",
                                            "test.animator.json", nullptr);
        EXPECT_TRUE(load.errors.empty()) << (load.errors.empty() ? "" : load.errors.front());
        return load.controller;
    }

    Animator& animated(const char* json, const std::string& name = "Hero") {
        GameObject& go = engine->createGameObject(name);
        auto& a = go.addComponent<Animator>();
        if (json) a.runtimeAnimatorController = controller(json);
        return a;
    }

    // One drawn frame: the animator steps, the poser builds the body.
    Posture frame(Animator& a) {
        a.evaluate(kFrame);
        parts.clear();
        poser.pose(a, kFrame, parts);
        poser.endFrame();
        return postureOf(parts);
    }

    // The pelvis is the one trousers box; the first two trousers capsules are a thigh and its
    // shin.
    static Posture postureOf(const std::vector<BodyPart>& body) {
        Posture p;
        std::vector<Vector3> legAxes;
        for (const BodyPart& part : body) {
            if (part.palette != body.front().palette) continue; // trousers, as the first thigh
            if (part.shape == Primitive::Cube) p.pelvis = part.model.multiplyPoint3x4({});
            if (part.shape == Primitive::Capsule && legAxes.size() < 2)
                legAxes.push_back(part.model.multiplyVector(Vector3::up).normalized());
        }
        if (legAxes.size() == 2)
            p.kneeDegrees =
                std::acos(std::clamp(Vector3::dot(legAxes[0], legAxes[1]), -1.f, 1.f)) * 57.2958f;
        return p;
    }

    HumanoidPoser poser;
    std::vector<BodyPart> parts;
};

// Seated, the hips come down to the seat, whatever the character's size (a child on a dining
// chair), the knees bend, and neither the way down nor the way up jumps between frames.
TEST_F(HumanoidTest, TheSitStateSeatsTheBodySmoothlyAtSeatHeight) {
    for (const float size : {1.f, 0.75f}) {
        SCOPED_TRACE(size);
        Animator& a = animated(kCharacterController);
        a.transform().setLocalScale({size, size, size});
        const Posture standing = frame(a);
        EXPECT_LT(standing.kneeDegrees, 15.f);

        a.Play("Sit");
        Posture last = standing;
        float steepest = 0;
        const auto follow = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                const Posture now = frame(a);
                steepest = std::max(steepest, Vector3::distance(now.pelvis, last.pelvis));
                last = now;
            }
        };
        follow(60);
        const Posture seated = last;
        EXPECT_NEAR(seated.pelvis.y, 0.58f, 0.02f) << "the hip joints 0.53 m up, on the seat";
        EXPECT_NEAR(standing.pelvis.y - seated.pelvis.y, 0.9f * size - 0.53f, 0.03f);
        EXPECT_NEAR(seated.pelvis.z, -0.6f, 0.01f) << "back onto the seat behind the root";
        EXPECT_GT(seated.kneeDegrees, 60.f);
        EXPECT_LT(seated.kneeDegrees, 120.f);

        a.Play("None");
        follow(60);
        EXPECT_NEAR(last.pelvis.y, standing.pelvis.y, 0.02f) << "stood up again";
        EXPECT_LT(steepest, 0.03f) << "no frame moves the hips more than 3 cm";
    }
}

// The film scene takes the characters' controllers away for its length: the body stays drawn,
// seated if it sat; switched off for a while and on again it is still a character.
TEST_F(HumanoidTest, ACharacterWithoutItsControllerIsStillDrawnInTheLastPose) {
    Animator& a = animated(kCharacterController);
    a.Play("Sit");
    for (int i = 0; i < 60; ++i)
        frame(a);
    const auto taken = std::exchange(a.runtimeAnimatorController, nullptr);
    ASSERT_TRUE(poser.isCharacter(a));
    EXPECT_NEAR(frame(a).pelvis.y, 0.58f, 0.02f) << "still seated";
    EXPECT_FALSE(parts.empty());

    poser.endFrame(); // a frame without it, as while its object is off
    EXPECT_TRUE(poser.isCharacter(a));
    a.runtimeAnimatorController = taken;
    EXPECT_GT(frame(a).pelvis.y, 0.9f) << "the controller back in its first state: standing";
}

TEST_F(HumanoidTest, OnlyAnimatorsOfHumanoidsAreCharacters) {
    Animator& washer = animated(kMachineController, "Washer");
    Animator& model = animated(nullptr, "Model"); // the bare animator of a character's model
    Animator& off = animated(kCharacterController, "Off");
    off.setEnabled(false);
    Animator& hero = animated(kCharacterController);
    EXPECT_FALSE(poser.isCharacter(washer)) << "no IK pass: a machine or a UI box";
    EXPECT_FALSE(poser.isCharacter(model)) << "never had a character's controller";
    EXPECT_FALSE(poser.isCharacter(off));
    EXPECT_TRUE(poser.isCharacter(hero));
}

} // namespace
} // namespace platform::desktop
