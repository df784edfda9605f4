#pragma once

#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/core/TypeBuilder.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qmtest {

// What the test behaviours and components saw, in order.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

// Writes "<Label> enter|update|exit <state>" for every hook.
class RecordingBehaviour : public platform::StateMachineBehaviour {
public:
    std::string Label;
    void OnStateEnter(platform::Animator&, const platform::AnimatorStateInfo& info, int) override {
        journal().push_back(Label + " enter " + info.name);
    }
    void OnStateUpdate(platform::Animator&, const platform::AnimatorStateInfo& info, int) override {
        journal().push_back(Label + " update " + info.name);
    }
    void OnStateExit(platform::Animator&, const platform::AnimatorStateInfo& info, int) override {
        journal().push_back(Label + " exit " + info.name);
    }
};

// Stands in for the game's behaviour of the same name: sets a bool on enter, update and exit.
class m_AnimatorSetBool : public platform::StateMachineBehaviour {
public:
    std::string BoolString = "StickToGround";
    bool BoolEnterValue = false;
    bool BoolUpdate = false;
    bool BoolExitValue = false;
    void OnStateEnter(platform::Animator& a, const platform::AnimatorStateInfo&, int) override {
        a.SetBool(BoolString, BoolEnterValue);
    }
    void OnStateUpdate(platform::Animator& a, const platform::AnimatorStateInfo&, int) override {
        a.SetBool(BoolString, BoolUpdate);
    }
    void OnStateExit(platform::Animator& a, const platform::AnimatorStateInfo&, int) override {
        a.SetBool(BoolString, BoolExitValue);
    }
};

// Receives animation events by name.
class EventReceiver : public platform::Component {
public:
    void Footstep(std::string_view side) { journal().push_back("Footstep " + std::string(side)); }
    void Ping() { journal().push_back("Ping"); }
    void Count(int) { journal().push_back("Count"); }
};

class AnimationFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        platform::registerAnimationTypes();
        platform::registerStateMachineBehaviour<RecordingBehaviour>("TestRecorder")
            .field("Label", &RecordingBehaviour::Label);
        platform::registerStateMachineBehaviour<m_AnimatorSetBool>("m_AnimatorSetBool")
            .field("BoolString", &m_AnimatorSetBool::BoolString)
            .field("BoolEnterValue", &m_AnimatorSetBool::BoolEnterValue)
            .field("BoolUpdate", &m_AnimatorSetBool::BoolUpdate)
            .field("BoolExitValue", &m_AnimatorSetBool::BoolExitValue);
        platform::registerType<EventReceiver, platform::Component>("TestEventReceiver")
            .method("Footstep", &EventReceiver::Footstep)
            .method("Ping", &EventReceiver::Ping)
            .method("Count", &EventReceiver::Count);
        journal().clear();
    }

    static platform::AnimatorControllerLoad parse(const std::string& json) {
        return platform::parseAnimatorController(platform::Json::parse(json), "test.animator.json",
                                                 "test.animator.json", nullptr);
    }
    static std::shared_ptr<const platform::AnimatorController> controller(const std::string& json) {
        auto load = parse(json);
        EXPECT_TRUE(load.errors.empty()) << (load.errors.empty() ? "" : load.errors.front());
        return load.controller;
    }

    // An animator on a new object in the test scene, playing the controller.
    platform::Animator& animated(const std::string& json, const std::string& name = "Hero") {
        platform::GameObject& go = engine->createGameObject(name);
        auto& a = go.addComponent<platform::Animator>();
        a.runtimeAnimatorController = controller(json);
        return a;
    }

    // Steps the animator by hand, n times.
    static void evaluate(platform::Animator& a, int n, float dt) {
        for (int i = 0; i < n; ++i)
            a.evaluate(dt);
    }
};

} // namespace qmtest
