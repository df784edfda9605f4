#include "app/Registration.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace platform;

// A controller with an "Act" state (entered on the trigger "Go", left after one loop) whose
// behaviours raise and lower bools.
class AnimatorBools : public qmtest::EngineFixture {
protected:
    AnimatorBools() {
        std::filesystem::create_directories(assets.path() / "animators");
        std::ofstream(assets.path() / "animators/Test.animator.json") << R"({
          "parameters": [ { "name": "Go", "type": "trigger" }, { "name": "Interacting", "type": "bool" },
                          { "name": "Jumping", "type": "bool", "default": true } ],
          "layers": [ { "name": "Base", "defaultState": "Idle", "states": [
            { "name": "Idle", "length": 1, "loop": true,
              "transitions": [ { "to": "Act", "conditions": [ { "parameter": "Go", "mode": "if" } ] } ] },
            { "name": "Act", "length": 0.5,
              "behaviours": [
                { "type": "m_AnimatorSetBool", "BoolString": "Interacting", "BoolEnterValue": true, "BoolUpdate": true, "BoolExitValue": false },
                { "type": "m_AnimatorSetBool", "BoolString": "NoSuchBool", "BoolEnterValue": true },
                { "type": "m_AnimatorExitBool", "BoolString": "Jumping" } ],
              "transitions": [ { "to": "Idle", "exitTime": 1 } ] } ] } ] })";
    }
    void SetUp() override {
        app::registerAllTypes();
        EngineFixture::SetUp();
    }
    std::filesystem::path assetsDir() const override { return assets.path(); }
    qmtest::TempDir assets;
};

TEST_F(AnimatorBools, BoolsFollowTheStateAndUnknownNamesChangeNothing) {
    auto& animator = engine->createGameObject("Character").addComponent<Animator>();
    auto load = loadAnimatorController("animators/Test.animator.json");
    ASSERT_TRUE(load.controller) << (load.errors.empty() ? "" : load.errors.front());
    animator.runtimeAnimatorController = load.controller;
    frames(2);
    EXPECT_FALSE(animator.GetBool("Interacting"));
    animator.SetTrigger("Go");
    frames(3);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Act"));
    EXPECT_TRUE(animator.GetBool("Interacting")) << "true while the state plays";
    EXPECT_TRUE(animator.GetBool("Jumping"));
    frames(60);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FALSE(animator.GetBool("Interacting")) << "false once it is left";
    EXPECT_FALSE(animator.GetBool("Jumping")) << "the exit behaviour clears its bool";
}
